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
        << "Ann Smith, “On rivers,” *Waters*, trans. Bob Jones, 2 vols. (Zürich: Pub, 2001), 12."
        << "Smith, “On rivers,” 12." << "Smith, Ann. “On rivers.” *Waters*. Translated by Bob Jones. 2 vols. Zürich: Pub, 2001.";
    QTest::newRow("only a short name") << QStringList{"Bare"} << "3" << "Bare, 3." << "Bare, 3." << "Bare.";
    QTest::newRow("no pages, the name typed given name first") << QStringList{"S", "Ann Smith", "", "", "", "", "Waters"} << ""
                              << "Ann Smith, *Waters*." << "Smith, *Waters*." << "Smith, Ann. *Waters*.";
    QTest::newRow("an editor, a year only, a long title")
        << QStringList{"S", "", "Eve Editor", "", "", "", "Collected Papers on Many Things", "", "", "", "1999"} << "4-5"
        << "Eve Editor, ed., *Collected Papers on Many Things* (1999), 4-5." << "Editor, *Collected Papers on Many*, 4-5."
        << "Editor, Eve, ed. *Collected Papers on Many Things*. 1999.";
    QTest::newRow("an article only, a place only")
        << QStringList{"S", "", "", "Cy Comp", "", "A note", "", "", "Oslo"} << "" << "Cy Comp, comp., “A note” (Oslo)."
        << "Comp, “A note.”" << "Comp, Cy, comp. “A note.” Oslo.";
    QTest::newRow("two authors, a subtitle")
        << QStringList{"S", "Ann Smith and Bob Jones", "", "", "", "", "The Long Winter: A Story", "", "", "", "2010"} << "7"
        << "Ann Smith and Bob Jones, *The Long Winter: A Story* (2010), 7." << "Smith and Jones, *The Long Winter*, 7."
        << "Smith, Ann, and Bob Jones. *The Long Winter: A Story*. 2010.";
    QTest::newRow("three authors") << QStringList{"S", "Smith, Ann; Jones, Bob; Lee, Cy", "", "", "", "", "Deltas"} << ""
                                   << "Ann Smith, Bob Jones, and Cy Lee, *Deltas*." << "Smith, Jones, and Lee, *Deltas*."
                                   << "Smith, Ann, Bob Jones, and Cy Lee. *Deltas*.";
    QTest::newRow("four authors") << QStringList{"S", "Smith, Ann and Jones, Bob and Lee, Cy and Moe, Di", "", "", "", "", "Deltas"} << ""
                                  << "Ann Smith et al., *Deltas*." << "Smith et al., *Deltas*."
                                  << "Smith, Ann, Bob Jones, Cy Lee, and Di Moe. *Deltas*.";
    QTest::newRow("an institution, a suffix")
        << QStringList{"S", "{World Health Organization} and Martin Luther King, Jr.", "", "", "", "", "Health"} << ""
        << "World Health Organization and Martin Luther King Jr., *Health*." << "World Health Organization and King, *Health*."
        << "World Health Organization and Martin Luther King Jr. *Health*.";
    QTest::newRow("two editors") << QStringList{"S", "", "Ed, Ann and Other, Bob", "", "", "", "Papers"} << ""
                                 << "Ann Ed and Bob Other, eds., *Papers*." << "Ed and Other, *Papers*."
                                 << "Ed, Ann, and Bob Other, eds. *Papers*.";
    QTest::newRow("no doubled marks") << QStringList{"S", "Smith, Ann", "", "", "", "Flood?", "U.S.", "", "", "", ""} << "3"
                                      << "Ann Smith, “Flood?” *U.S.*, 3." << "Smith, “Flood?” 3."
                                      << "Smith, Ann. “Flood?” *U.S.*";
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
