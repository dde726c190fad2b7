#include "export/citations.h"

#include <QTest>

using exporter::Source;
using exporter::Spans;

namespace {

// Italics shown as *…*, to compare whole citations at a glance.
QString flat(const Spans& spans)
{
    QString out;
    for (const auto& s : spans)
        out += s.italic ? QLatin1Char('*') + s.text + QLatin1Char('*') : s.text;
    return out;
}

} // namespace

class TestCitations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_leaveNoStrayPunctuation_data();
    void forms_leaveNoStrayPunctuation();
};

void TestCitations::forms_leaveNoStrayPunctuation_data()
{
    QTest::addColumn<QStringList>("fields"); // short name, author, editor, compiler, translator, article, title, volumes, place, publisher, year
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("entry");
    QTest::newRow("everything")
        << QStringList{"S", "Smith, Ann", "", "", "Bob Jones", "On rivers", "Waters", "2 vols.", "Zürich", "Pub", "2001"} << "12"
        << "Smith, Ann, “On rivers,” *Waters*, trans. Bob Jones, 2 vols. (Zürich: Pub, 2001), 12."
        << "Smith, *Waters*, 12." << "Smith, Ann. “On rivers.” *Waters*. Translated by Bob Jones. 2 vols. Zürich: Pub, 2001.";
    QTest::newRow("only a short name") << QStringList{"Bare"} << "3" << "Bare, 3." << "Bare, 3." << "Bare.";
    QTest::newRow("no pages") << QStringList{"S", "Ann Smith", "", "", "", "", "Waters"} << ""
                              << "Ann Smith, *Waters*." << "Smith, *Waters*." << "Ann Smith. *Waters*.";
    QTest::newRow("an editor, a year only")
        << QStringList{"S", "", "Eve Editor", "", "", "", "Collected Papers on Many Things", "", "", "", "1999"} << "4-5"
        << "Eve Editor, ed., *Collected Papers on Many Things* (1999), 4-5." << "Editor, *Collected Papers on Many*, 4-5."
        << "Eve Editor, ed. *Collected Papers on Many Things*. 1999.";
    QTest::newRow("an article only, a place only")
        << QStringList{"S", "", "", "Cy Comp", "", "A note", "", "", "Oslo"} << "" << "Cy Comp, comp., “A note” (Oslo)."
        << "Comp, “A note.”" << "Cy Comp, comp. “A note.” Oslo.";
}

void TestCitations::forms_leaveNoStrayPunctuation()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, pages);
    QFETCH(QString, full);
    QFETCH(QString, shortForm);
    QFETCH(QString, entry);
    while (fields.size() < 11)
        fields << QString();
    const Source s{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                   fields[6], fields[7], fields[8], fields[9], fields[10]};
    QCOMPARE(flat(exporter::FullCitation(s, pages)), full);
    QCOMPARE(flat(exporter::ShortCitation(s, pages)), shortForm);
    QCOMPARE(flat(exporter::BibliographyEntry(s)), entry);
}

QTEST_GUILESS_MAIN(TestCitations)
#include "tst_citations.moc"
