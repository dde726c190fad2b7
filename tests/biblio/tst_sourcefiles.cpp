/*
 * Tests reading and writing bibliography files (BibTeX and RIS) against a project's tblSources
 * table. Before each test, init() makes a new temporary folder and project and seeds three sources
 * that span full, partial and almost empty rows. sources() reads every source column back as
 * sorted rows, so two projects can be compared as plain string lists. The tests write a file, call
 * ImportSources or ExportSources, and compare the table with what they expect. Failure cases check
 * both the start of the SourceFileError message and that the table did not change, so a refused or
 * cancelled import must leave no rows behind.
 */
#include "biblio/sourcefiles.h"
#include "fixtures.h"
#include "platform/jet/jeterror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using biblio::SourceFormat;

// QtTest runs init() before every slot, so each test gets its own folder and an untouched
// three-source project.
class TestSourceFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void roundTrip_keepsEveryField_data();
    void roundTrip_keepsEveryField();
    void bibtex_fromAReferenceManager();
    void bibtex_theWholeGrammarIsRead();
    void manySources_readInPieces_withProgressAndCancel();
    void brokenFiles_areRefusedWithTheLine_data();
    void brokenFiles_areRefusedWithTheLine();

private:
    // The returned path is the one ImportSources is given, so every test file lands in the test's
    // own folder.
    QString write(const QString& name, const QByteArray& bytes) { return fixtures::writeFile(dir_->filePath(name), bytes); }
    QStringList sources(const QString& project)
    {
        // The columns are the fields a source file can carry, and the rows are sorted by short
        // name so insertion order does not matter. The expectations in roundTrip show each row as
        // fields joined by "|", with a NULL shown as "<null>".
        return fixtures::rows(fixtures::open(project),
                              QStringLiteral("SELECT SourceShortName, SourceType, Author, Editor, Compiler, Translator, "
                                             "ArticleTitle, SourceTitle, Volumes, PlacePublished, Publisher, YearPublished, "
                                             "ISBN FROM tblSources ORDER BY SourceShortName"));
    }

    // Assigning a new QTemporaryDir in init() destroys the previous test's folder together with
    // its files.
    std::unique_ptr<QTemporaryDir> dir_;
    QString project_;
};

void TestSourceFiles::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    project_ = fixtures::newProject(dir_->path());
    const jet::Database d = fixtures::open(project_);
    // Smith2001 fills most columns with accented, Greek, "&" and ":" text that the writers must
    // escape, and leaves Editor and ISBN NULL.
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, SourceType, Author, Editor, Translator, ArticleTitle, SourceTitle, Volumes, "
        "PlacePublished, Publisher, YearPublished, ISBN) VALUES ('Smith2001', 'Journal article', 'Smith, Ann and Jones, Bob', "
        "NULL, 'Tré, Ève', 'On rivers & lakes', 'Wässer: Ποταμοί', '2', 'Zürich', 'Pub & Co', '2001', NULL)"));
    // Collected is a book with an editor but no author, plus an ISBN.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceType, Editor, SourceTitle, ISBN) VALUES "
                             "('Collected', 'Book', 'Eve Editor', 'Collected Papers', '0-19-852')"));
    // Bare has only a short name, so even its SourceType is NULL; roundTrip shows how such a row
    // comes back.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Bare')"));
}

// The file extension alone decides the format, through SourceFormatOf in the test.
void TestSourceFiles::roundTrip_keepsEveryField_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("BibTeX") << "sources.bib";
    QTest::newRow("RIS") << "sources.ris";
}

void TestSourceFiles::roundTrip_keepsEveryField()
{
    QFETCH(QString, file);
    const QString path = dir_->filePath(file);
    const SourceFormat format = *biblio::SourceFormatOf(path);
    // ExportSources returns how many sources it wrote, which here is all three seeded rows.
    QCOMPARE(biblio::ExportSources(fixtures::open(project_), path, format), 3);
    // The second project starts empty, so no imported short name clashes and renamed must be 0.
    const QString fresh = fixtures::newProject(dir_->path(), QStringLiteral("fresh.tdb"));
    const biblio::SourceImport imported = biblio::ImportSources(fixtures::open(fresh), path, format);
    QCOMPARE(imported.added, 3);
    QCOMPARE(imported.renamed, 0);
    QStringList expected = sources(project_);
    expected.replaceInStrings(QStringLiteral("Eve Editor"), QStringLiteral("Editor, Eve")); // names come back "Surname, Given"
    // Every reference has a type: a source without one is written as a book. RIS as
    // libbibutils writes it has no translator.
    expected.replaceInStrings(QStringLiteral("Bare|<null>|"), QStringLiteral("Bare|Book|"));
    if (format == SourceFormat::Ris)
        expected.replaceInStrings(QStringLiteral("|Tré, Ève|"), QStringLiteral("|<null>|"));
    QCOMPARE(sources(fresh), expected);
    // Imported again, each source gets a short name of its own: nothing is lost.
    const biblio::SourceImport again = biblio::ImportSources(fixtures::open(fresh), path, format);
    // A second import into the same project clashes on all three short names. Each copy gets "
    // (2)", and SourceID order shows the originals first, then the renamed copies.
    QCOMPARE(again.renamed, 3);
    QCOMPARE(fixtures::rows(fixtures::open(fresh), QStringLiteral("SELECT SourceShortName FROM tblSources ORDER BY SourceID")),
             QStringList({"Bare", "Collected", "Smith2001", "Bare (2)", "Collected (2)", "Smith2001 (2)"}));
}

// An exported entry with TeX markup must come in as plain text. {\"u} becomes ü, the protective
// braces around DNA and Papers are dropped, @incollection maps to "Chapter in a book", booktitle
// becomes SourceTitle and address becomes PlacePublished.
void TestSourceFiles::bibtex_fromAReferenceManager()
{
    const QString bib = write(QStringLiteral("zotero.bib"), R"(@incollection{doe_rivers_1999,
	address = {M{\"u}nchen},
	title = {The {DNA} of rivers},
	booktitle = {Collected {Papers}},
	publisher = {Verlag},
	author = {Doe, John and van der Berg, Anna},
	year = {1999},
	pages = {1--20},
}
)");
    biblio::ImportSources(fixtures::open(project_), bib, SourceFormat::BibTeX);
    QCOMPARE(fixtures::rows(fixtures::open(project_),
                            QStringLiteral("SELECT SourceType, Author, ArticleTitle, SourceTitle, PlacePublished, YearPublished "
                                           "FROM tblSources WHERE SourceShortName = 'doe_rivers_1999'")),
             QStringList({"Chapter in a book|Doe, John and van der Berg, Anna|The DNA of rivers|Collected Papers|München|1999"}));
}

void TestSourceFiles::bibtex_theWholeGrammarIsRead()
{
    // The file packs in every construct around a plain entry: a % line, @comment, @string,
    // @preamble, an entry in parentheses, a key with punctuation, "#" concatenation, a macro, a
    // bare month, a bare number and a trailing comma.
    const QString bib = write(QStringLiteral("grammar.bib"), R"(% a comment line, with {braces} as comments may have
@comment{ anything {nested} here }
@string{ pub = "Verlag" }
@preamble{ "\\newcommand{\\noop}[1]{}" }
@book(key:with/odd-chars.1,
  title = "Quoted {with {braces}}" # " and more",
  publisher = pub,
  month = jan,
  year = 1999,
)
)");
    const biblio::SourceImport imported = biblio::ImportSources(fixtures::open(project_), bib, SourceFormat::BibTeX);
    // Only the @book counts as a source; @comment, @string and @preamble add nothing.
    QCOMPARE(imported.added, 1);
    QCOMPARE(fixtures::rows(fixtures::open(project_), QStringLiteral("SELECT YearPublished FROM tblSources WHERE SourceShortName = 'key:with/odd-chars.1'")),
             QStringList{QStringLiteral("1999")});
}

void TestSourceFiles::manySources_readInPieces_withProgressAndCancel()
{
    // The macro is defined once, at the top. Every entry uses pub, so each piece after the first
    // still needs a definition read from the file's start.
    QByteArray text = "@string{ pub = {Verlag & Söhne} }\n";
    for (int i = 0; i < 700; ++i)
        text += "@book{k" + QByteArray::number(i) + ", title = {T " + QByteArray::number(i) + "}, publisher = pub}\n";
    const QString bib = write(QStringLiteral("many.bib"), text);
    const QStringList before = sources(project_);
    // Cancelled part of the way: nothing is added.
    int calls = 0;
    // The progress callback throws on its second call. The exception must leave ImportSources as
    // the same std::runtime_error, and the check below shows that no row read before it was kept.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, biblio::ImportSources(fixtures::open(project_), bib, SourceFormat::BibTeX,
                                                                       [&calls](qint64, qint64) {
                                                                           if (++calls == 2)
                                                                               throw std::runtime_error("cancelled");
                                                                       }));
    QCOMPARE(sources(project_), before);
    QList<std::pair<qint64, qint64>> seen;
    const biblio::SourceImport imported = biblio::ImportSources(fixtures::open(project_), bib, SourceFormat::BibTeX,
                                                                [&seen](qint64 done, qint64 total) { seen.append({done, total}); });
    QCOMPARE(imported.added, 700);
    QVERIFY(seen.size() > 2);
    // The final report is (700, 700), so done and total count sources rather than bytes.
    QCOMPARE(seen.last(), (std::pair<qint64, qint64>(700, 700)));
    // The file's @string reaches every piece.
    QCOMPARE(fixtures::rows(fixtures::open(project_), QStringLiteral("SELECT DISTINCT Publisher FROM tblSources WHERE SourceShortName LIKE 'k*'")),
             QStringList{QStringLiteral("Verlag & Söhne")});
}

// Each row pairs a broken file with the start of the message the import must throw, naming the
// file and the line where the fault begins.
void TestSourceFiles::brokenFiles_areRefusedWithTheLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed entry") << "broken.bib" << QByteArray("@book{a,\n title = {A}\n}\n\n@book{b,\n title = {B\n}\n")
                                    << "broken.bib: the entry that starts on line 5 is never closed.";
    // The first "}" closes {A and the second closes the entry, so the third closes nothing.
    QTest::newRow("stray brace") << "stray.bib" << QByteArray("@book{a, title = {A}}}\n") << "stray.bib: line 1 closes a brace";
    QTest::newRow("RIS without its end") << "open.ris" << QByteArray("TY  - BOOK\nTI  - A\nER  - \nTY  - BOOK\nTI  - B\n")
                                         << "open.ris: the record that starts on line 4 has no end";
    // With no "@" anywhere, there is no line to name, and the message says only that the file has
    // no sources.
    QTest::newRow("no sources at all") << "words.bib" << QByteArray("just words\n") << "words.bib holds no BibTeX sources.";
    QTest::newRow("braces 100,000 deep")
        << "deep.bib" << QByteArray("@book{a,\n title = {" + QByteArray(100000, '{') + QByteArray(100001, '}') + "}\n")
        << "deep.bib: line 2 nests braces more than 64 deep.";
    QTest::newRow("quoted field never closed") << "quote.bib" << QByteArray("@book{a,\n title = \"never closed, year = {2000}}\n")
                                               << "quote.bib: the quoted field that starts on line 2 is never closed.";
    QTest::newRow("a thousand @") << "at.bib" << QByteArray(1000, '@') << "at.bib: line 1 has an \"@\" with no entry type";
    // The explicit length keeps the bytes after the embedded NUL, which the char* constructor
    // would stop at.
    QTest::newRow("NUL in a key") << "nul.bib" << QByteArray("@book{a\0b,\n title = {T}}\n", 26) << "nul.bib: line 1 holds a NUL character.";
    // Inside braces "\}" is no escape: its "}" closes the title. " B" is then read as a field
    // name, and the "}" after it is not "=".
    QTest::newRow("\\} is a brace") << "escaped.bib" << QByteArray("@book{a,\n title = {A \\} B}\n}\n")
                                    << "escaped.bib: line 2: a field name is not followed by \"=\".";
    // An ER line comes before any TY, so the first line ends a record that was never opened.
    QTest::newRow("RIS ended before it began") << "early.ris" << QByteArray("ER  - \nTY  - BOOK\nTI  - A\nER  - \n")
                                               << "early.ris: line 1: \"ER  -\" ends a record that never began";
}

void TestSourceFiles::brokenFiles_areRefusedWithTheLine()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = write(file, content);
    const QStringList before = sources(project_);
    try {
        // The same extension rule as in roundTrip picks the format for each broken file.
        biblio::ImportSources(fixtures::open(project_), path, *biblio::SourceFormatOf(path));
        QFAIL("imported");
    } catch (const biblio::SourceFileError& e) {
        // startsWith is used because some messages continue past the part that is checked.
        QVERIFY2(QString::fromStdString(e.what()).startsWith(message), e.what());
    }
    // A refused file must leave the sources table exactly as it was.
    QCOMPARE(sources(project_), before);
}

QTEST_GUILESS_MAIN(TestSourceFiles)
#include "tst_sourcefiles.moc"
