/*
 * Checks jet::jetLike on a table of text and pattern pairs, then runs each pair again through the
 * SQL LIKE operator on a new project database, so the function and the operator must give the same
 * answers. The table fixes the pattern language: * and ? are wildcards, # matches one digit, and
 * [..] holds a list or range, with ! to negate it. % and _ are plain characters, and case is
 * ignored in every script tested. Two separate tests check that a NULL operand yields NULL and
 * that a pattern with many stars finishes on long text.
 */
#include "fixtures.h"
#include "platform/jet/jetlike.h"

#include <QTemporaryDir>
#include <QTest>

class TestJetLike : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
    void nullOperand_givesNull();
    void manyStars_doNotBacktrackForever();
};

// Each row gives a text, a pattern and whether they must match. The same rows feed both the direct
// call and the SQL check in matches().
void TestJetLike::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");

    // A leading and a trailing * let the literal part sit anywhere, so "*duct*" matches because
    // "duct" occurs inside "Introduction".
    QTest::newRow("star inside") << "Introduction"
                                 << "*duct*" << true;
    QTest::newRow("case ignored") << "Introduction"
                                  << "INTRO*" << true;
    QTest::newRow("star matches nothing") << "Intro"
                                          << "Intro*" << true;
    QTest::newRow("no match") << "Introduction"
                              << "*zz*" << false;
    QTest::newRow("question one char") << "Intro"
                                       << "Intr?" << true;
    // ? stands for exactly one character, so "Int?" covers four characters and cannot match the
    // five of "Intro".
    QTest::newRow("question not two") << "Intro"
                                      << "Int?" << false;
    QTest::newRow("hash digit") << "Chapter 3"
                                << "Chapter #" << true;
    QTest::newRow("hash not letter") << "Chapter x"
                                     << "Chapter #" << false;
    QTest::newRow("list range") << "bat"
                                << "[a-c]at" << true;
    QTest::newRow("list range miss") << "rat"
                                     << "[a-c]at" << false;
    QTest::newRow("negated list") << "rat"
                                  << "[!a-c]at" << true;
    QTest::newRow("list of letters") << "cat"
                                     << "[xyc]at" << true;
    QTest::newRow("list case ignored") << "Bat"
                                       << "[a-c]at" << true;
    // Inside brackets * is a literal, so "a[*]b" needs a real asterisk and refuses "axb".
    QTest::newRow("bracketed star literal") << "a*b"
                                            << "a[*]b" << true;
    QTest::newRow("bracketed star not wild") << "axb"
                                             << "a[*]b" << false;
    // % and _ must match only themselves here: "*50%*" needs the percent sign in the text.
    QTest::newRow("percent literal") << "50% off"
                                     << "*50%*" << true;
    QTest::newRow("percent not wild") << "50 off"
                                      << "*50%*" << false;
    QTest::newRow("underscore literal") << "a_b"
                                        << "a_b" << true;
    QTest::newRow("underscore not wild") << "axb"
                                         << "a_b" << false;
    // Quotes, angle brackets and ampersands pass as plain text, with no escaping in the pattern.
    QTest::newRow("double quotes") << "say \"hi\" now"
                                   << "*\"hi\"*" << true;
    QTest::newRow("single quote") << "the writer's notes"
                                  << "*writer's*" << true;
    QTest::newRow("angle and ampersand") << "<b> & </b>"
                                         << "*> & <*" << true;
    QTest::newRow("accented case") << "ÉCOLE normale"
                                   << "*école*" << true;
    QTest::newRow("greek case") << "ΑΘΗΝΑ"
                                << "αθ*" << true;
    QTest::newRow("cyrillic case") << "Москва"
                                   << "МОСК*" << true;
    // These rows catch a matcher that, after a partial match fails, resumes past characters that
    // could begin the real match. In "xaaab" the first "aa" is a false start, and "aab" begins one
    // character later.
    QTest::newRow("inside after a false start") << "aaab ababababc"
                                                << "*ababc*" << true;
    QTest::newRow("inside, overlapping start") << "xaaab"
                                               << "*aab*" << true;
    // The text repeats "ab" but never reaches the final c, so the scan must end with no match.
    QTest::newRow("inside, cut short") << "ababab"
                                       << "*ababc*" << false;
    // U+212A KELVIN SIGN must compare equal to k, so case folding goes beyond ASCII.
    QTest::newRow("Kelvin sign is a k") << QString::fromUtf8("3 \u212Aelvin") << "*kelvin*" << true;
    QTest::newRow("greek inside, case") << "Η ΑΘΗΝΑ σήμερα"
                                        << "*θηνα Σ*" << true;
    // ß does not expand to SS, so "STRASSE" fails while "STRAßE" matches. The emoji before it is a
    // surrogate pair in QString and must not shift the comparison.
    QTest::newRow("beyond the BMP") << "note 😀 Straße"
                                    << "*😀 STRASSE*" << false;
    QTest::newRow("beyond the BMP inside") << "note 😀 Straße"
                                           << "*😀 STRAßE*" << true;
    // Empty text matches * with zero characters, but not ?, which needs one.
    QTest::newRow("empty text star") << ""
                                     << "*" << true;
    QTest::newRow("empty text question") << ""
                                         << "?" << false;
    // A [ with no closing ] is taken as a literal character rather than failing.
    QTest::newRow("unclosed bracket literal") << "a[b"
                                              << "a[b" << true;
    QTest::newRow("exact equality only") << "Intro"
                                         << "Intro" << true;
    // Without a star the whole text must be covered, so "Intro" does not match "Intro2".
    QTest::newRow("longer text no star") << "Intro2"
                                         << "Intro" << false;
}

// Runs each row twice: directly, and as SELECT ? LIKE ? with the row bound as parameters.
void TestJetLike::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    // jetLike returns a bool, which is compared with expected as it stands.
    QCOMPARE(jet::jetLike(text, pattern), expected);

    // The same through SQL on a project connection.
    QTemporaryDir dir;
    // A new temporary project for every row keeps the rows independent. QTemporaryDir removes the
    // directory when dir goes out of scope.
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));
    jet::Recordset rs = db.openRecordset(QStringLiteral("SELECT ? LIKE ? AS m"), {text, pattern});
    // The SQL result is read as an int, so expected is cast to 0 or 1 for the comparison.
    QCOMPARE(rs.field(QStringLiteral("m")).toInt(), int(expected));
}

// LIKE with NULL on either side must give NULL, not false.
void TestJetLike::nullOperand_givesNull()
{
    QTemporaryDir dir;
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));
    jet::Recordset rs = db.openRecordset(QStringLiteral("SELECT NULL LIKE '*' AS a, 'x' LIKE NULL AS b"));
    QVERIFY(rs.field(QStringLiteral("a")).isNull());
    QVERIFY(rs.field(QStringLiteral("b")).isNull());
}

// The text is 5000 a's with no b, under ten stars. A matcher that tried every placement of every
// star would not finish in test time.
void TestJetLike::manyStars_doNotBacktrackForever()
{
    const QString text(5000, QLatin1Char('a'));
    QVERIFY(!jet::jetLike(text, QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b")));
    // Appending the b makes the same pattern succeed, so the refusal above is not a matcher that
    // refuses everything.
    QVERIFY(jet::jetLike(text + QLatin1Char('b'), QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b")));
}

QTEST_GUILESS_MAIN(TestJetLike)
#include "tst_jetlike.moc"
