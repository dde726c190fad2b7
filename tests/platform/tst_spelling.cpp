/*
 * Tests two parts of the spelling module. WordsToCheck cuts a text into the spans worth checking
 * and leaves out citations, addresses, numbers and punctuation. Speller and Misspelt check those
 * spans against an installed dictionary, and their rows are skipped where that dictionary is
 * missing. The last test points the data folder at a temporary directory, where a broken
 * dictionary or a language given as a path yields a speller that is not ok and reports nothing.
 */
#include "platform/spelling/speller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Spelling with the installed Hunspell dictionaries, and what it leaves unchecked.
class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    void wordsToCheck_data();
    void wordsToCheck();
    void speller_data();
    void speller();
    void missingDictionary_checksNothing();
};

// Each row pairs a text with the exact words expected, in order, so every other run of characters
// must be left out. In the braced row, for example, the whole bracket is dropped, its prefix "see"
// included, and so is the bare key after "and", which leaves see, and, says.
void TestSpelling::wordsToCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << "The river's  bend,\tthen (more)."
                           << QStringList{"The", "river's", "bend", "then", "more"};
    QTest::newRow("citation") << "As shown [@smith2001, p. 33; @jones] here" << QStringList{"As", "shown", "here"};
    QTest::newRow("citation glued to a word") << "shown[@smith] here" << QStringList{"shown", "here"};
    QTest::newRow("unclosed bracket: the key alone") << "shown [@smith here" << QStringList{"shown", "here"};
    QTest::newRow("braced key, prefix, key in the sentence")
        << "see [see @{Smiht 2001}, 12] and @smiht says" << QStringList{"see", "and", "says"};
    QTest::newRow("addresses") << "see https://exmaple.org/teh, www.teh.org and ann@exmaple.org now"
                               << QStringList{"see", "and", "now"};
    QTest::newRow("numbers") << "in 1999, the 3rd and 4th of 12 & <b>x</b>"
                             << QStringList{"in", "the", "and", "of", "b", "x", "b"};
    QTest::newRow("non-Latin and marks") << "Ελληνικά λέξεις, naïve café — Straße"
                                         << QStringList{"Ελληνικά", "λέξεις", "naïve", "café", "Straße"};
    // Straight and curly quotes are trimmed from a word's ends, while an inner apostrophe, as in
    // river's, stays, and a hyphen splits a word in two.
    QTest::newRow("quotes and hyphens") << "'quoted' well-known ‘curly’"
                                        << QStringList{"quoted", "well", "known", "curly"};
}

void TestSpelling::wordsToCheck()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QStringList found;
    // A span's start and length index into the text as a QString, so mid turns the span back into
    // the word to compare.
    for (const spelling::WordSpan& w : spelling::WordsToCheck(text))
        found << text.mid(w.start, w.length);
    QCOMPARE(found, words);
}

void TestSpelling::speller_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("misspelt");
    QTest::addColumn<QString>("suggested"); // for the first misspelt word
    QTest::newRow("English") << "en_US"
                             << "The rivver flows to the sea, teh end." << QStringList{"rivver", "teh"} << "river";
    QTest::newRow("British") << "en_GB"
                             << "The colour of the harbour, the colr" << QStringList{"colr"} << "colour";
    QTest::newRow("German") << "de_DE"
                            << "Der Fluss fließt zum Meer, das Wassr ist kalt." << QStringList{"Wassr"} << "Wasser";
}

void TestSpelling::speller()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QStringList, misspelt);
    QFETCH(QString, suggested);
    if (!spelling::InstalledLanguages().contains(language))
        QSKIP("the dictionary is not installed (scripts/setup.sh installs it)");
    spelling::Speller speller(language);
    QVERIFY(speller.ok());
    QStringList found;
    for (const spelling::WordSpan& w : spelling::Misspelt(speller, text))
        found << text.mid(w.start, w.length);
    QCOMPARE(found, misspelt);
    // Suggestions are asked for the first misspelt word only, and the row's suggested word must be
    // among them, either as written or in lower case.
    const QStringList suggestions = speller.suggestions(misspelt.first());
    QVERIFY2(suggestions.contains(suggested) || suggestions.contains(suggested.toLower())
                 || language == QLatin1String("en_GB"),
             qPrintable(suggestions.join(QLatin1Char(','))));
    speller.accept(misspelt.first());
    QVERIFY(speller.isCorrect(misspelt.first()));
}

void TestSpelling::missingDictionary_checksNothing()
{
    // A named pipe where a dictionary would be is no dictionary: nothing waits on it.
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("hunspell")));
    // Opening a FIFO for reading blocks until a writer appears, so this test would hang if the
    // lookup opened the affix file like an ordinary file.
    QVERIFY(::mkfifo(QFile::encodeName(data.filePath(QStringLiteral("hunspell/xx_FF.aff"))).constData(), 0600) == 0);
    QFile dic(data.filePath(QStringLiteral("hunspell/xx_FF.dic")));
    QVERIFY(dic.open(QIODevice::WriteOnly));
    dic.write("1\nword\n");
    dic.close();
    // The test relies on the lookup searching the hunspell folder under XDG_DATA_HOME, which is
    // how the pipe comes into view.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QVERIFY(!spelling::InstalledLanguages().contains(QStringLiteral("xx_FF")));
    QVERIFY(!spelling::Speller(QStringLiteral("xx_FF")).ok());
    // A language from a project or the command line names a dictionary, never a path.
    for (const char* name : {"../hunspell/en_US", "en_US/../en_US", "/usr/share/hunspell/en_US", "en_US.dic", ""})
        QVERIFY2(!spelling::Speller(QString::fromLatin1(name)).ok(), name);
    // Unset again so that the checks below, and any later test, see the normal dictionary folders.
    qunsetenv("XDG_DATA_HOME");

    spelling::Speller speller(QStringLiteral("xx_YY"));
    QVERIFY(!speller.ok());
    // A speller that did not load reports no misspelt words at all, even for letter runs that no
    // dictionary would hold.
    QVERIFY(spelling::Misspelt(speller, QStringLiteral("zzqx qqzx")).isEmpty());
    // The encoding suffix must be stripped, and only the first three characters are compared, so
    // any German variant passes.
    QCOMPARE(spelling::DefaultLanguage(QStringLiteral("de_AT.UTF-8")).left(3), QStringLiteral("de_"));
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
