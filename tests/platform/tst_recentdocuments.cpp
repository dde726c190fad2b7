/*
 * Tests shell::AddRecentDocument, which records a document as a bookmark in the XBEL file at
 * shell::RecentDocumentsFile(). init runs before each test: it switches QStandardPaths to test
 * mode and deletes the file, so each test starts with none. The tests read the file back raw and
 * parse it with QXmlStreamReader. They check how paths become file URLs, the order of entries, and
 * that another program's entries survive. If the file cannot be parsed, AddRecentDocument must
 * return false and leave the file's bytes untouched.
 */
#include "platform/shell/recentdocuments.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The program name and command recorded for each document; firstDocument_makesTheFile expects them
// in the name and exec attributes.
const shell::OpeningProgram kProgram{QStringLiteral("Thesaro ME"), QStringLiteral("thesaro")};

// A missing or unreadable file reads as empty bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed QVERIFY returns only from this helper, so the failure is reported but the calling
    // test carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The hrefs of the bookmarks, in file order.
QStringList hrefs(const QByteArray& xbel)
{
    QStringList out;
    QXmlStreamReader r(xbel);
    // Collects the href of every bookmark element in document order, at any depth.
    while (r.readNextStartElement() || !r.atEnd()) {
        if (r.isStartElement() && r.name() == QLatin1String("bookmark"))
            out << r.attributes().value(QStringLiteral("href")).toString();
        // A parse error yields a single "broken:" entry, so the comparison fails with the reason
        // shown.
        if (r.hasError())
            return {QStringLiteral("broken: ") + r.errorString()};
        r.readNext();
    }
    return out;
}

// Another program's entry, as GLib writes them.
const QByteArray kOtherProgram = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<xbel version=\"1.0\"\n"
                                 "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                                 "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
                                 ">\n"
                                 "  <bookmark href=\"file:///home/w/letter.odt\" added=\"2026-01-02T10:00:00.000000Z\" "
                                 "modified=\"2026-01-02T10:00:00.000000Z\" visited=\"2026-01-02T10:00:00.000000Z\">\n"
                                 "    <info>\n"
                                 "      <metadata owner=\"http://freedesktop.org\">\n"
                                 "        <mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/>\n"
                                 "        <bookmark:applications>\n"
                                 "          <bookmark:application name=\"LibreOffice\" exec=\"&apos;soffice %u&apos;\" "
                                 "modified=\"2026-01-02T10:00:00Z\" count=\"3\"/>\n"
                                 "        </bookmark:applications>\n"
                                 "      </metadata>\n"
                                 "    </info>\n"
                                 "  </bookmark>\n"
                                 "</xbel>\n";

} // namespace

class TestRecentDocuments : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so no test sees a file left by another.
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(shell::RecentDocumentsFile());
    }

    void firstDocument_makesTheFile()
    {
        QVERIFY(shell::AddRecentDocument(QStringLiteral("/home/w/Essay «1» & more.tdb"),
                                         QStringLiteral("application/x-thesaro-project"), kProgram));
        const QByteArray xbel = readAll(shell::RecentDocumentsFile());
        // The href is the file URL of the path: each space becomes %20, and « and » become their
        // UTF-8 bytes percent-encoded (%C2%AB and %C2%BB). The & stays literal.
        QCOMPARE(hrefs(xbel), QStringList{QStringLiteral("file:///home/w/Essay%20%C2%AB1%C2%BB%20&%20more.tdb")});
        QVERIFY(xbel.contains("application/x-thesaro-project"));
        QVERIFY(xbel.contains("name=\"Thesaro ME\""));
        // The exec command ends in %f and is wrapped in single quotes.
        QVERIFY(xbel.contains("exec=\"'thesaro %f'\""));
    }

    // Adding a, then b, then a again leaves one entry for a, now after b. The other program's
    // bookmark keeps its first place.
    void otherProgramsEntries_areKept_andAProjectOpenedAgainMovesToTheEnd()
    {
        write(shell::RecentDocumentsFile(), kOtherProgram);
        QVERIFY(shell::AddRecentDocument(QStringLiteral("/home/w/a.tdb"),
                                         QStringLiteral("application/x-thesaro-project"), kProgram));
        QVERIFY(shell::AddRecentDocument(QStringLiteral("/home/w/b.tdb"),
                                         QStringLiteral("application/x-thesaro-project"), kProgram));
        QVERIFY(shell::AddRecentDocument(QStringLiteral("/home/w/a.tdb"),
                                         QStringLiteral("application/x-thesaro-project"), kProgram));
        const QByteArray xbel = readAll(shell::RecentDocumentsFile());
        QCOMPARE(hrefs(xbel),
                 (QStringList{QStringLiteral("file:///home/w/letter.odt"), QStringLiteral("file:///home/w/b.tdb"),
                              QStringLiteral("file:///home/w/a.tdb")}));
        QVERIFY(xbel.contains("LibreOffice"));
        // Both namespaces must be declared once, even after the file is written three times.
        QCOMPARE(xbel.count("xmlns:bookmark="), 1); // declared once, however often it is written
        QCOMPARE(xbel.count("xmlns:mime="), 1);
        // The other entry's application data, including its count attribute, is carried over
        // unchanged.
        QVERIFY(xbel.contains("count=\"3\""));
    }

    void unreadableFile_isLeftAlone()
    {
        // A truncated document whose elements are never closed.
        const QByteArray broken = "<xbel version=\"1.0\"><bookmark href=\"file:///x\">";
        write(shell::RecentDocumentsFile(), broken);
        QVERIFY(!shell::AddRecentDocument(QStringLiteral("/home/w/a.tdb"),
                                          QStringLiteral("application/x-thesaro-project"), kProgram));
        // The file is compared byte for byte, so any rewrite fails, even a repaired one.
        QCOMPARE(readAll(shell::RecentDocumentsFile()), broken);
    }
};

QTEST_GUILESS_MAIN(TestRecentDocuments)
#include "tst_recentdocuments.moc"
