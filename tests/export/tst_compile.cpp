#include "db/sources.h"
#include "export/compile.h"
#include "fixtures.h"
#include "sources/csljson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status;
    QString out, err;
};

Run thesaro(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/thesaro"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// What pandoc reads back of a file, as plain text on long lines.
QString readBack(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pandoc"), {path, QStringLiteral("-t"), QStringLiteral("plain"), QStringLiteral("--wrap=none")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Two sources cited (one twice, by short names with blanks, commas, other letter case and
// non-Latin letters), one never cited, a source the project lacks, and a Note marked as
// a footnote.
QString compileProject(const QString& folder)
{
    const QString path = fixtures::newProject(folder);
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("Rivers & \"Lakes\""));
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceType, Author, ArticleTitle, SourceTitle, Volumes, "
                             "YearPublished) VALUES ('Smith 2001, rivers', 'Journal article', 'Smith, Ann', 'On Rivers', "
                             "'Journal of Waters', '12', '2001')"));
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceType, Author, SourceTitle, PlacePublished, Publisher, "
                             "YearPublished) VALUES ('Παπαδόπουλος', 'Book', 'Παπαδόπουλος, Νίκος and {World Water Council}', "
                             "'Lakes of Greece', 'Αθήνα', 'Pub & Co', '1999')"));
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES ('Unused', 'Zed, Zoe', 'Never Cited')"));
    const auto note = [&](const char* key, const QVariant& source, const QVariant& pages, int footnote, const char* text) {
        d.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, Footnote, Note, "
                                 "TextNote) VALUES ('2026-01-02', 'Waters', ?, ?, ?, ?, ?, 'plain')"),
                  {QString::fromUtf8(key), source, pages, footnote, fixtures::rtf(QString::fromUtf8(text))});
    };
    note("Rivers", QStringLiteral("smith 2001, RIVERS"), QStringLiteral("12-14"), 0, "Rivers run to the sea.");
    note("A footnote", QStringLiteral("Παπαδόπουλος"), QStringLiteral("7"), -1, "Lakes stay.");
    note("Lakes", QStringLiteral("Παπαδόπουλος"), QStringLiteral("3; 5"), 0, "Lakes are deep [sic] & *still*.");
    note("Seas", QStringLiteral("Nobody"), QStringLiteral("9"), 0, "Seas are salt.");
    return path;
}

bool havePandoc() { return !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty(); }

} // namespace

class TestCompile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void styles_citeInTheirOwnWay_data();
    void styles_citeInTheirOwnWay();
    void cslJson_keepsEveryField();
    void failures_sayWhyAndLeaveTheOldFile_data();
    void failures_sayWhyAndLeaveTheOldFile();
    void cancelWhilePandocWorks_stopsIt();
};

void TestCompile::styles_citeInTheirOwnWay_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("expected"); // in the text read back
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("Chicago notes, Word") << "chicago-note-bibliography" << "essay.docx"
                                         << QStringList{"Rivers run to the sea.[3]", "[3] Smith, “On Rivers,” 12–14.",
                                                        "Smith, Ann. “On Rivers.” Journal of Waters 12 (2001)."}
                                         << QStringList{"(Smith"};
    QTest::newRow("APA, EPUB") << "American Psychological Association 7th edition" << "essay.epub"
                              << QStringList{"Rivers run to the sea (Smith, 2001, pp. 12–14).", "Smith, A. (2001). On Rivers. Journal of Waters, 12."}
                              << QStringList{"Ann Smith, “On Rivers,”"};
    QTest::newRow("MLA, HTML") << "modern-language-association" << "essay.html"
                               << QStringList{"Rivers run to the sea (Smith 12–14).", "Smith, Ann. “On Rivers.” Journal of Waters, vol. 12, 2001."}
                               << QStringList{};
}

void TestCompile::styles_citeInTheirOwnWay()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QFETCH(QString, style);
    QFETCH(QString, output);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    const QString path = dir.filePath(output);
    const Run run = thesaro({QStringLiteral("compile"), project, path, QStringLiteral("--style"), style});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = readBack(path);
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral("\n---\n") + text));
    for (const QString& a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a));
    // The works cited are exactly the sources the Notes cite, under the program's heading.
    const QString works = text.mid(text.indexOf(QStringLiteral("\nBibliography\n")));
    QVERIFY2(works.size() > 1, qPrintable(text));
    QVERIFY(works.contains(QStringLiteral("Lakes of Greece")));
    QVERIFY(works.contains(QStringLiteral("World Water Council")));
    QVERIFY(works.contains(QStringLiteral("On Rivers")));
    QVERIFY(!text.contains(QStringLiteral("Never Cited")));
    // A Note marked as a footnote stays one, with its citation; a source the project
    // lacks is cited as its draft cites it, in a footnote.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(\\[1\\]|1\\.) +Lakes stay\\b"))), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Nobody, 9.")));
    QVERIFY(text.contains(QStringLiteral("Lakes are deep [sic] & *still*")));
}

void TestCompile::cslJson_keepsEveryField()
{
    using namespace db;
    QList<SourceRow> rows;
    SourceRow article(FieldCount), book(FieldCount);
    article[ShortName] = QStringLiteral("a");
    article[Type] = QStringLiteral("Journal article");
    article[Author] = QStringLiteral("Smith, Ann, Jr. and {Ministry of Water}");
    article[Article] = QStringLiteral("On Rivers");
    article[Title] = QStringLiteral("Journal of Waters");
    article[Volumes] = QStringLiteral("12");
    article[Year] = QStringLiteral("2001");
    article[Isbn] = QStringLiteral("1234-5678");
    book[ShortName] = QStringLiteral("b");
    book[Type] = QStringLiteral("Book");
    book[Editor] = QStringLiteral("Παπαδόπουλος, Νίκος");
    book[Compiler] = QStringLiteral("Lee, Kim");
    book[Translator] = QStringLiteral("Roe, Rita");
    book[Title] = QStringLiteral("Lakes \"of\" <Greece> & more");
    book[Place] = QStringLiteral("Αθήνα");
    book[Publisher] = QStringLiteral("Pub & Co");
    book[Year] = QStringLiteral("c. 1900");
    book[Isbn] = QStringLiteral("978-0");
    const QByteArray json = sources::WriteCslJson({article, book}, {QStringLiteral("key-a"), QStringLiteral("key-b")});
    const QJsonArray items = QJsonDocument::fromJson(json).array();
    QCOMPARE(items.size(), 2);
    const QJsonObject a = items[0].toObject(), b = items[1].toObject();
    QCOMPARE(a.value("id").toString(), QStringLiteral("key-a"));
    QCOMPARE(a.value("type").toString(), QStringLiteral("article-journal"));
    QCOMPARE(a.value("title").toString(), QStringLiteral("On Rivers"));
    QCOMPARE(a.value("container-title").toString(), QStringLiteral("Journal of Waters"));
    QCOMPARE(a.value("author").toArray()[0].toObject(),
             (QJsonObject{{"family", "Smith"}, {"given", "Ann"}, {"suffix", "Jr."}}));
    QCOMPARE(a.value("author").toArray()[1].toObject(), (QJsonObject{{"literal", "Ministry of Water"}}));
    QCOMPARE(a.value("issued").toObject(), (QJsonObject{{"date-parts", QJsonArray{QJsonArray{2001}}}}));
    QCOMPARE(a.value("ISSN").toString(), QStringLiteral("1234-5678"));
    QCOMPARE(b.value("type").toString(), QStringLiteral("book"));
    QCOMPARE(b.value("title").toString(), book[Title]);
    QCOMPARE(b.value("issued").toObject(), (QJsonObject{{"literal", "c. 1900"}}));
    QCOMPARE(b.value("compiler").toArray()[0].toObject().value("family").toString(), QStringLiteral("Lee"));
    QCOMPARE(b.value("publisher-place").toString(), QStringLiteral("Αθήνα"));
    // Read back, each source is the same row under its key.
    const QList<SourceRow> back = sources::ReadCslJson(json, QStringLiteral("sources.json"));
    QCOMPARE(back.size(), 2);
    article[ShortName] = QStringLiteral("key-a");
    book[ShortName] = QStringLiteral("key-b");
    for (int f = 0; f < FieldCount; ++f) {
        QCOMPARE(back[0][f].isEmpty() ? QString() : back[0][f], article[f].isEmpty() ? QString() : article[f]);
        QCOMPARE(back[1][f].isEmpty() ? QString() : back[1][f], book[f].isEmpty() ? QString() : book[f]);
    }
}

void TestCompile::failures_sayWhyAndLeaveTheOldFile_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("referenceDoc"); // written to a file when not empty
    QTest::addColumn<bool>("withPandoc");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no pandoc") << "essay.docx" << "apa" << QByteArray() << false << 1 << "sudo apt install pandoc";
    QTest::newRow("reference document no Word file") << "essay.docx" << "apa" << QByteArray("not a zip") << true << 1
                                                     << "is no Word or OpenDocument file";
    QTest::newRow("an ending that says nothing") << "essay.txt" << "apa" << QByteArray() << true << 1 << "must end in .docx";
    QTest::newRow("no such style") << "essay.docx" << "no-such-style" << QByteArray() << true << 2 << "no citation style is called";
}

void TestCompile::failures_sayWhyAndLeaveTheOldFile()
{
    QFETCH(QString, output);
    QFETCH(QString, style);
    QFETCH(QByteArray, referenceDoc);
    QFETCH(bool, withPandoc);
    QFETCH(int, status);
    QFETCH(QString, message);
    if (withPandoc && !havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    const QString path = fixtures::writeFile(dir.filePath(output), "the old file");
    QStringList args{QStringLiteral("compile"), project, path, QStringLiteral("--style"), style};
    if (!referenceDoc.isEmpty())
        args << QStringLiteral("--reference-doc") << fixtures::writeFile(dir.filePath(QStringLiteral("reference.docx")), referenceDoc);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!withPandoc)
        env.insert(QStringLiteral("PATH"), dir.path());
    const Run run = thesaro(args, env);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old file"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")), QStringList());
}

void TestCompile::cancelWhilePandocWorks_stopsIt()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    const QString path = fixtures::writeFile(dir.filePath(QStringLiteral("essay.docx")), "the old file");
    const std::optional<exporter::CslStyle> style = exporter::FindStyle(QStringLiteral("apa"));
    QVERIFY(style);
    struct Stop {};
    bool pandocRan = false;
    try {
        exporter::Compile(fixtures::open(project), QStringLiteral("T"), {*style, {}}, path, QDateTime::currentDateTime(),
                          [&](qint64, qint64 total) {
                              if (total == 0) {
                                  pandocRan = true;
                                  throw Stop();
                              }
                          });
        QFAIL("the compilation went on");
    } catch (const Stop&) {
    }
    QVERIFY(pandocRan);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old file"));
}

QTEST_GUILESS_MAIN(TestCompile)
#include "tst_compile.moc"
