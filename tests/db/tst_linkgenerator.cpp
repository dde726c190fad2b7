/*
 * Checks db::MatchingSubHeadings and db::GenerateLinks on one project that init builds with
 * Sub-Headings A to D under Rivers and Lakes, plus a Heading Hills with none. Each data row finds
 * the Sub-Headings whose Heading, Sub-Heading or plain text matches the text. It then links all of
 * them to each other and reads the Links table back. A progress callback that returns false
 * cancels the generation.
 */
#include "db/linkgenerator.h"
#include "fixtures.h"

#include <QTemporaryDir>
#include <QTest>

using db::LinkParameter;
// Lets LinkParameter serve as a QTest data column and as a QFETCH target.
Q_DECLARE_METATYPE(LinkParameter)

class TestLinkGenerator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void generation_linksEveryPairOnce_data();
    void generation_linksEveryPairOnce();
    void cancelledGeneration_writesNothing();

private:
    QTemporaryDir dir_;
    jet::Database db_;
};

void TestLinkGenerator::init()
{
    db_ = fixtures::open(fixtures::newProject(dir_.path(), QStringLiteral("links.tdb")));
    fixtures::addNote(db_, QStringLiteral("Rivers"), QStringLiteral("A"), QStringLiteral("the river Ελληνικά"));
    fixtures::addNote(db_, QStringLiteral("Rivers"), QStringLiteral("B"), QStringLiteral("a river [1] \"quoted\""));
    fixtures::addNote(db_, QStringLiteral("Lakes"), QStringLiteral("C"), QStringLiteral("River of 50% *stars*"));
    fixtures::addNote(db_, QStringLiteral("Lakes"), QStringLiteral("D"), QStringLiteral("nothing here"));
    // A null Key with empty text, so Hills has no Sub-Heading and never appears in a match list.
    fixtures::addNote(db_, QStringLiteral("Hills"), QVariant(), QString()); // a Heading without Sub-Headings
    // Formatting codes are no text: only the plain-text copy is searched.
    db_.execute(QStringLiteral("UPDATE Notes SET Note = '{\\rtf1 river}' WHERE \"Key\" = 'D'"));
}

void TestLinkGenerator::generation_linksEveryPairOnce_data()
{
    QTest::addColumn<LinkParameter>("parameter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("matches");
    // Case is ignored, so C's River matches RIVER; D holds river only in its formatted Note, so it
    // is left out.
    QTest::newRow("three Notes, any case") << LinkParameter::Notes << "RIVER" << QStringList{"A", "B", "C"};
    QTest::newRow("one Note, Greek") << LinkParameter::Notes << "ελληνικά" << QStringList{"A"};
    QTest::newRow("no Note") << LinkParameter::Notes << "sea" << QStringList{};
    QTest::newRow("a quote is text") << LinkParameter::Notes << "\"quoted\"" << QStringList{"B"};
    QTest::newRow("% is text") << LinkParameter::Notes << "50%" << QStringList{"C"};
    QTest::newRow("the writer's wildcards") << LinkParameter::Notes << "[1] \"q?oted" << QStringList{};
    QTest::newRow("a Heading's Sub-Headings") << LinkParameter::Headings << "lake" << QStringList{"C", "D"};
    // Hills has no Sub-Heading, so only A to D are listed.
    QTest::newRow("any Sub-Heading") << LinkParameter::SubHeadings << "?" << QStringList{"A", "B", "C", "D"};
}

void TestLinkGenerator::generation_linksEveryPairOnce()
{
    QFETCH(LinkParameter, parameter);
    QFETCH(QString, text);
    QFETCH(QStringList, matches);
    QCOMPARE(db::MatchingSubHeadings(db_, parameter, text), matches);
    const db::Generation first = db::GenerateLinks(db_, matches);
    const qint64 n = matches.size();
    // Links go both ways between every pair: three matches give 3 × 2 = 6, and one match or none
    // give 0.
    QCOMPARE(first.added, n > 1 ? n * (n - 1) : 0);
    QCOMPARE(db::GenerateLinks(db_, matches).added, 0); // a second run adds nothing
    QStringList expected;
    for (const QString& from : matches) {
        for (const QString& to : matches) {
            if (from != to)
                expected << from + QLatin1Char('|') + to;
        }
    }
    // Sorted to line up with the query's ORDER BY 1.
    expected.sort();
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT KeyFrom || '|' || KeyTo FROM Links ORDER BY 1")), expected);
}

void TestLinkGenerator::cancelledGeneration_writesNothing()
{
    // An existing link that the cancelled run must leave in place.
    fixtures::addLink(db_, QStringLiteral("A"), QStringLiteral("D"));
    int calls = 0;
    // The callback's return value says whether to go on. Here it stops on the second call, and the
    // test expects g.cancelled, no new links, and A|D left untouched.
    const db::Generation g = db::GenerateLinks(db_, {"A", "B", "C", "D"}, [&](int done, int total) {
        ++calls;
        return done < total / 2;
    });
    QVERIFY(g.cancelled);
    QCOMPARE(calls, 2);
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT KeyFrom || '|' || KeyTo FROM Links")), QStringList{"A|D"});
}

QTEST_GUILESS_MAIN(TestLinkGenerator)
#include "tst_linkgenerator.moc"
