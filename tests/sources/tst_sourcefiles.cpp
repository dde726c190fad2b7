/*
 * Tests how reference sources move between a project database and BibTeX, RIS and CSL JSON files,
 * through sources::ImportSources, ExportSources, WriteCslJson and WriteBibTeX. Before each test,
 * init() makes a new temporary directory and a project holding three sources. Most tests either
 * write those rows to a file and import them into a second, empty project, or import a handwritten
 * file. They then compare the resulting tblSources rows as the pipe-joined strings fixtures::rows
 * returns, with "<null>" for a missing value. Refused files must raise sources::SourceFileError
 * with a message that starts as expected, and must leave the table as it was. When pandoc is on
 * the path, its reading of the same .bib file serves as a second, outside check.
 */
#include "childprocess.h"
#include "fixtures.h"
#include "platform/jet/jeterror.h"
#include "sources/bibtexfiles.h"
#include "sources/csljson.h"
#include "sources/sourcefiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using sources::SourceFormat;

// Each private slot is run by Qt Test. A slot ending in _data supplies rows, and its partner runs
// once per row, reading the columns with QFETCH.
class TestSourceFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before every test function, so no test sees files or rows left by
    // another.
    void init();
    void roundTrip_keepsEveryField_data();
    void roundTrip_keepsEveryField();
    void bibtex_fromAReferenceManager();
    void bibtex_theWholeGrammarIsRead();
    void manySources_readInPieces_withProgressAndCancel();
    void brokenFiles_areRefusedWithTheLine_data();
    void brokenFiles_areRefusedWithTheLine();
    void referenceManagers_asTheyWriteThem_data();
    void referenceManagers_asTheyWriteThem();
    void sourceField_asItsWriterMeantIt_data();
    void sourceField_asItsWriterMeantIt();
    void everyType_andCorporateNames_surviveARoundTrip_data();
    void everyType_andCorporateNames_surviveARoundTrip();
    void exportedBibTeX_isReadByPandoc();
    void cslJson_countsVolumesApartFromTheVolumeCited();

private:
    // Writes the bytes under the current temporary directory and returns the path
    // fixtures::writeFile gives back. That path is what the importers are handed.
    QString write(const QString& name, const QByteArray& bytes)
    {
        return fixtures::writeFile(dir_->filePath(name), bytes);
    }
    // Reads every source's main columns, one string per row, ordered by short name. Tests that
    // expect a refusal take this before and after the import, so any row added or altered shows up
    // as a difference.
    QStringList sources(const QString& project)
    {
        return fixtures::rows(
            fixtures::open(project),
            QStringLiteral("SELECT SourceShortName, SourceType, Author, Editor, Compiler, Translator, "
                           "ArticleTitle, SourceTitle, Volumes, PlacePublished, Publisher, YearPublished, "
                           "ISBN FROM tblSources ORDER BY SourceShortName"));
    }

    // Replaced in init(). Resetting the unique_ptr destroys the previous QTemporaryDir, which by
    // default removes its directory and everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Path of the project created and seeded in init(). Tests that need an empty table make their
    // own project next to it instead.
    QString project_;
};

void TestSourceFiles::init()
{
    // Both the directory and the project depend on this ordering. The project is created inside
    // the new directory, so it must exist first.
    dir_ = std::make_unique<QTemporaryDir>();
    project_ = fixtures::newProject(dir_->path());
    const jet::Database d = fixtures::open(project_);
    // Smith2001 mixes two authors, accented and Greek letters, an ampersand and double quotes, and
    // leaves Editor and ISBN null. This lets each format's escaping and its handling of missing
    // fields be checked in a single row.
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, SourceType, Author, Editor, Translator, ArticleTitle, SourceTitle, "
        "Volumes, "
        "PlacePublished, Publisher, YearPublished, ISBN) VALUES ('Smith2001', 'Journal article', 'Smith, Ann and "
        "Jones, Bob', "
        "NULL, 'Tré, Ève', 'On rivers & \"lakes\"', 'Wässer: Ποταμοί', '2', 'Zürich', 'Pub & Co', '2001', NULL)"));
    // Collected has an editor but no author, and its editor is written "Given Surname". roundTrip
    // expects it back as "Editor, Eve".
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceType, Editor, SourceTitle, ISBN) VALUES "
                             "('Collected', 'Book', 'Eve Editor', 'Collected Papers', '0-19-852')"));
    // Bare has nothing but a short name, not even a type. roundTrip expects it to return as a
    // Book.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Bare')"));
}

// One row per format. Only the file's extension differs, and SourceFormatOf chooses the format
// from it.
void TestSourceFiles::roundTrip_keepsEveryField_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("BibTeX") << "sources.bib";
    QTest::newRow("RIS") << "sources.ris";
    QTest::newRow("CSL JSON") << "sources.json";
}

void TestSourceFiles::roundTrip_keepsEveryField()
{
    QFETCH(QString, file);
    const QString path = dir_->filePath(file);
    // The result of SourceFormatOf is dereferenced directly, so every row must use an extension it
    // recognises: .bib, .ris or .json.
    const SourceFormat format = *sources::SourceFormatOf(path);
    // ExportSources returns how many sources it wrote. That is the three rows inserted by init().
    QCOMPARE(sources::ExportSources(fixtures::open(project_), path, format), 3);
    // The second project sits in the same temporary directory, so the import starts from an empty
    // tblSources.
    const QString fresh = fixtures::newProject(dir_->path(), QStringLiteral("fresh.tdb"));
    const sources::SourceImport imported = sources::ImportSources(fixtures::open(fresh), path, format);
    // In an empty table no short name collides, so all three sources are added and none is
    // renamed.
    QCOMPARE(imported.added, 3);
    QCOMPARE(imported.renamed, 0);
    // The expected rows come from the original project, rewritten in the two ways every format is
    // allowed to normalise. Any other difference fails the comparison.
    QStringList expected = sources(project_);
    expected.replaceInStrings(QStringLiteral("Eve Editor"),
                              QStringLiteral("Editor, Eve")); // names come back "Surname, Given"
    // Every reference has a type: a source without one is written as a book.
    expected.replaceInStrings(QStringLiteral("Bare|<null>|"), QStringLiteral("Bare|Book|"));
    QCOMPARE(sources(fresh), expected);
    // Imported again, each source gets a short name of its own: nothing is lost.
    const sources::SourceImport again = sources::ImportSources(fixtures::open(fresh), path, format);
    QCOMPARE(again.renamed, 3);
    // Ordering by SourceID shows that the renamed copies are appended after the originals, in the
    // same order. Each takes the first free name with a " (2)" suffix, for example Smith2001
    // becomes "Smith2001 (2)".
    QCOMPARE(fixtures::rows(fixtures::open(fresh),
                            QStringLiteral("SELECT SourceShortName FROM tblSources ORDER BY SourceID")),
             QStringList({"Bare", "Collected", "Smith2001", "Bare (2)", "Collected (2)", "Smith2001 (2)"}));
}

void TestSourceFiles::bibtex_fromAReferenceManager()
{
    // This entry checks several things at once. @incollection must map to "Chapter in a book".
    // {\"u} must be read as ü. Protective braces in titles, as in {DNA}, must be dropped. The
    // citation key must become the short name.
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
    // The import's counts are not checked here. Only the stored row is compared, and pages is not
    // among the columns read.
    sources::ImportSources(fixtures::open(project_), bib, SourceFormat::BibTeX);
    QCOMPARE(
        fixtures::rows(
            fixtures::open(project_),
            QStringLiteral("SELECT SourceType, Author, ArticleTitle, SourceTitle, PlacePublished, YearPublished "
                           "FROM tblSources WHERE SourceShortName = 'doe_rivers_1999'")),
        QStringList(
            {"Chapter in a book|Doe, John and van der Berg, Anna|The DNA of rivers|Collected Papers|München|1999"}));
}

void TestSourceFiles::bibtex_theWholeGrammarIsRead()
{
    // Covers the BibTeX grammar beyond plain entries: % comment lines, @comment with nested
    // braces, @string, @preamble, parentheses around an entry, a key with colon, slash, dash and
    // dot, # concatenation, bare macro and month names, a bare number and a trailing comma.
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
    const sources::SourceImport imported = sources::ImportSources(fixtures::open(project_), bib, SourceFormat::BibTeX);
    // Exactly one source is added, so @comment, @string and @preamble are not counted as sources.
    QCOMPARE(imported.added, 1);
    // The bare number 1999 has to come through as the text "1999". The odd key is looked up
    // verbatim, proving it was kept whole as the short name.
    QCOMPARE(fixtures::rows(
                 fixtures::open(project_),
                 QStringLiteral("SELECT YearPublished FROM tblSources WHERE SourceShortName = 'key:with/odd-chars.1'")),
             QStringList{QStringLiteral("1999")});
}

void TestSourceFiles::manySources_readInPieces_withProgressAndCancel()
{
    // The @string sits only at the top of the file. Entries read in any later piece still have to
    // expand pub from it.
    QByteArray text = "@string{ pub = {Verlag & Söhne} }\n";
    for (int i = 0; i < 700; ++i)
        text += "@book{k" + QByteArray::number(i) + ", title = {T " + QByteArray::number(i) + "}, publisher = pub}\n";
    const QString bib = write(QStringLiteral("many.bib"), text);
    const QStringList before = sources(project_);
    // Cancelled part of the way: nothing is added.
    int calls = 0;
    // The progress callback throws on its second call. The exception must come out of
    // ImportSources unchanged, and the snapshot compared next must be equal. That means sources
    // already read before the cancel are not kept in the table.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, sources::ImportSources(fixtures::open(project_), bib,
                                                                        SourceFormat::BibTeX, [&calls](qint64, qint64) {
                                                                            if (++calls == 2)
                                                                                throw std::runtime_error("cancelled");
                                                                        }));
    QCOMPARE(sources(project_), before);
    QList<std::pair<qint64, qint64>> seen;
    // A second, uncancelled import of the same file records every progress report as a (done,
    // total) pair.
    const sources::SourceImport imported =
        sources::ImportSources(fixtures::open(project_), bib, SourceFormat::BibTeX, [&seen](qint64 done, qint64 total) {
            seen.append({done, total});
        });
    QCOMPARE(imported.added, 700);
    // At least three reports means progress was reported more than once before the end, not just
    // at the start and finish.
    QVERIFY(seen.size() > 2);
    // The final report is (700, 700), matching the number of @book entries.
    QCOMPARE(seen.last(), (std::pair<qint64, qint64>(700, 700)));
    // The file's @string reaches every piece.
    QCOMPARE(
        fixtures::rows(fixtures::open(project_),
                       QStringLiteral("SELECT DISTINCT Publisher FROM tblSources WHERE SourceShortName LIKE 'k*'")),
        QStringList{QStringLiteral("Verlag & Söhne")});
}

void TestSourceFiles::brokenFiles_areRefusedWithTheLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed entry") << "broken.bib"
                                    << QByteArray("@book{a,\n title = {A}\n}\n\n@book{b,\n title = {B\n}\n")
                                    << "broken.bib: the entry that starts on line 5 is never closed.";
    // "{A}}}" has one closing brace more than were opened.
    QTest::newRow("stray brace") << "stray.bib" << QByteArray("@book{a, title = {A}}}\n")
                                 << "stray.bib: line 1 closes a brace";
    QTest::newRow("RIS without its end") << "open.ris"
                                         << QByteArray("TY  - BOOK\nTI  - A\nER  - \nTY  - BOOK\nTI  - B\n")
                                         << "open.ris: the record that starts on line 4 has no end";
    QTest::newRow("no sources at all") << "words.bib" << QByteArray("just words\n")
                                       << "words.bib holds no BibTeX sources.";
    // Only the prefix up to the line number is given. The rest of the message is not pinned down
    // by this row.
    QTest::newRow("CSL JSON cut short") << "cut.json" << QByteArray("[\n{\"id\": \"a\",\n \"title\": \"A")
                                        << "cut.json, line 3: ";
    QTest::newRow("JSON, not CSL") << "other.json" << QByteArray("{\"items\": []}")
                                   << "other.json is not a CSL JSON file";
    // The braces balance in total: the field's own brace plus 100,000 opens match the 100,001
    // closes plus the entry's. Only the depth of 64 can cause the refusal.
    QTest::newRow("braces 100,000 deep") << "deep.bib"
                                         << QByteArray("@book{a,\n title = {" + QByteArray(100000, '{')
                                                       + QByteArray(100001, '}') + "}\n")
                                         << "deep.bib: line 2 nests braces more than 64 deep.";
    QTest::newRow("quoted field never closed")
        << "quote.bib" << QByteArray("@book{a,\n title = \"never closed, year = {2000}}\n")
        << "quote.bib: the quoted field that starts on line 2 is never closed.";
    QByteArray doubling = "@string{s0 = {0123456789}}\n";
    for (int i = 1; i <= 40; ++i)
        doubling += "@string{s" + QByteArray::number(i) + " = s" + QByteArray::number(i - 1) + " # s"
                    + QByteArray::number(i - 1) + "}\n";
    QTest::newRow("@strings that double at each step")
        << "doubling.bib" << doubling + "@book{a, title = s40}\n"
        << "doubling.bib: the field that starts on line 18 is longer than 1 MB.";
    // A file of nothing but "@" characters still has to be refused with a line. It must not be
    // read as empty.
    QTest::newRow("a thousand @") << "at.bib" << QByteArray(1000, '@')
                                  << "at.bib: line 1 has an \"@\" with no entry type";
    // The explicit length keeps the embedded NUL, where the const char* constructor would stop at
    // it.
    QTest::newRow("NUL in a key") << "nul.bib" << QByteArray("@book{a\0b,\n title = {T}}\n", 26)
                                  << "nul.bib: line 1 holds a NUL character.";
    // The file holds "{A \} B}". A backslash does not escape the brace, so the title closes after
    // "A \". "B" is then read as a field name with no "=" after it.
    QTest::newRow("\\} is a brace") << "escaped.bib" << QByteArray("@book{a,\n title = {A \\} B}\n}\n")
                                    << "escaped.bib: line 2: a field name is not followed by \"=\".";
    // The CSL JSON rows check that a value of the wrong JSON kind is refused. The message numbers
    // sources from 1 and gives the id in parentheses.
    QTest::newRow("CSL JSON: a title as a list")
        << "list.json" << QByteArray("[{\"id\": \"a\", \"title\": [\"A\"]}]")
        << "list.json: source 1 (a) gives \"title\" as a list, where CSL JSON has text.";
    QTest::newRow("CSL JSON: an author as text")
        << "names.json" << QByteArray("[{\"id\": \"a\"},\n{\"id\": \"b\", \"author\": \"Smith, Ann\"}]")
        << "names.json: source 2 (b) gives \"author\" as text, where CSL JSON has a list of names.";
    QTest::newRow("CSL JSON: a date as a number")
        << "date.json" << QByteArray("[{\"id\": \"a\", \"issued\": 2001}]")
        << "date.json: source 1 (a) gives \"issued\" as a number, where CSL JSON has a date.";
    QTest::newRow("CSL JSON: a comma missing")
        << "comma.json" << QByteArray("[{\"id\": \"a\"}\n{\"id\": \"b\"}]")
        << "comma.json, line 2: a comma or the array's end is missing after source 1";
    // The loop runs from 0 through kMaxSources inclusive, producing one source more than
    // sources::kMaxSources in each format.
    QByteArray many = "[";
    QByteArray manyBib;
    for (int i = 0; i <= sources::kMaxSources; ++i) {
        many += "{\"id\":\"k" + QByteArray::number(i) + "\"},";
        manyBib += "@book{k" + QByteArray::number(i) + ", title = {T}}\n";
    }
    // Every object was written with a trailing comma, and the last one is turned into the array's
    // closing bracket.
    many.back() = ']';
    QTest::newRow("CSL JSON: more sources than any library")
        << "many.json" << many << "many.json holds more than 200,000 sources: no reference library is that large.";
    QTest::newRow("BibTeX: more sources than any library")
        << "many.bib" << manyBib << "many.bib holds more than 200,000 sources: no reference library is that large.";
    // An end tag with no open record is refused at once. The valid record after it does not rescue
    // the file.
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
        // Any SourceFileError counts as caught. If ImportSources returns normally instead, QFAIL
        // ends the row.
        sources::ImportSources(fixtures::open(project_), path, *sources::SourceFormatOf(path));
        QFAIL("imported");
    } catch (const sources::SourceFileError& e) {
        // Comparing only the start lets a data row fix a prefix and leave the rest of the message
        // free. The full text is printed when the check fails.
        QVERIFY2(QString::fromStdString(e.what()).startsWith(message), e.what());
    }
    // A refused file must leave tblSources as it was, even where some sources came before the
    // point of failure.
    QCOMPARE(sources(project_), before);
}

// Files in the shapes Zotero, JabRef, Mendeley, biblatex's examples and the databases'
// RIS write them, each source as the project keeps it.
void TestSourceFiles::referenceManagers_asTheyWriteThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("rows"); // ShortName|Type|Author|Editor|ArticleTitle|SourceTitle|Place|Year
    // The subtitle is joined to the title with ": ". date keeps only its year, so 2001-05 becomes
    // 2001. journaltitle becomes the source title. location and publisher are used, and series
    // appears in none of the compared columns.
    QTest::newRow("BibLaTeX: date, location, journaltitle, subtitle")
        << "biblatex.bib"
        << QByteArray(
               "@article{art, author = {Smith, Ann and Jones, Bob}, title = {On Rivers}, subtitle = {A Survey},\n"
               " journaltitle = {Journal of Water}, date = {2001-05}, volume = {12}}\n"
               "@book{knuth, author = {Knuth, Donald E.}, title = {The Art}, date = {1997},\n"
               " location = {Reading, Mass.}, publisher = {Addison-Wesley}, series = {A Series}}\n")
        << QStringList{
               "art|Journal article|Smith, Ann and Jones, Bob|<null>|On Rivers: A Survey|Journal of Water|<null>|2001",
               "knuth|Book|Knuth, Donald E.|<null>|<null>|The Art|Reading, Mass.|1997"};
    // BibLaTeX types fold into the project's kinds: @collection and @mvbook become Book, and
    // @online becomes Web page. A collection's editors go to Editor. A braced corporate author
    // keeps its braces.
    QTest::newRow("BibLaTeX types")
        << "types.bib"
        << QByteArray("@collection{col, editor = {Ed, Ann and Other, Bob}, title = {Coll}, date = {2005}}\n"
                      "@mvbook{mv, author = {M, V.}, title = {Works}, date = {2006}}\n"
                      "@report{rep, author = {Doe, J.}, title = {Report}, institution = {Inst}, date = {1999}}\n"
                      "@thesis{th, author = {Doe, K.}, title = {Thesis}, institution = {Univ}, date = {1998}}\n"
                      "@online{web, author = {{World Health Organization}}, title = {A Page}, date = {2020}}\n")
        << QStringList{"col|Book|<null>|Ed, Ann and Other, Bob|<null>|Coll|<null>|2005",
                       "mv|Book|M, V.|<null>|<null>|Works|<null>|2006",
                       "rep|Report|Doe, J|<null>|<null>|Report|<null>|1999",
                       "th|Thesis|Doe, K|<null>|<null>|Thesis|<null>|1998",
                       "web|Web page|{World Health Organization}|<null>|<null>|A Page|<null>|2020"};
    // The "%" lines, one even inside an entry, carry an unbalanced "{" that must not count as a
    // brace. Capitalised field names and @Comment have to be accepted too.
    QTest::newRow("JabRef: comments with braces, @Comment, BibTeX fields")
        << "jabref.bib"
        << QByteArray("% This file was created with JabRef {2.10\n\n"
                      "@Article{jab,\n  % a note { left open\n  Author = {Lee, Kim},\n  Title = {Deltas},\n"
                      "  Journal = {Geo},\n  Year = {2012},\n}\n\n@Comment{jabref-meta: databaseType:bibtex;}\n")
        << QStringList{"jab|Journal article|Lee, Kim|<null>|Deltas|Geo|<null>|2012"};
    // These bytes are not valid UTF-8. The expected row shows them read as windows-1252, in the
    // key as well as in the fields.
    QTest::newRow("windows-1252")
        << "western.bib"
        << QByteArray("@book{M\xfcller2001, author = {M\xfcller, J\xf6rg}, title = {Fl\xfcsse}, year = {2001}}\n")
        << QStringList{QString::fromUtf8("Müller2001|Book|Müller, Jörg|<null>|<null>|Flüsse|<null>|2001")};
    // The @preamble yields no row, so only one source is expected.
    QTest::newRow("@preamble is no source")
        << "preamble.bib" << QByteArray("@preamble{\"\\\\newcommand{\\\\x}{}\"}\n@book{only, title = {Only}}\n")
        << QStringList{"only|Book|<null>|<null>|<null>|Only|<null>|<null>"};
    // T2 is the container: the journal for JOUR, the book for CHAP. T3 is not stored. A2 fills
    // Editor, and PY keeps only its year. ID becomes the short name. A multi-word author with no
    // comma is braced as a corporate name.
    QTest::newRow("RIS: T2 is the journal, the book; T3 a series")
        << "zotero.ris"
        << QByteArray("TY  - JOUR\nAU  - Smith, Ann\nTI  - On Rivers\nT2  - Journal of Water\nPY  - 2001/05/01\nID  - "
                      "r1\nER  - \n\n"
                      "TY  - CHAP\nAU  - Doe, J.\nA2  - Ed, B.\nTI  - A Chapter\nT2  - The Book\nT3  - The Series\nCY  "
                      "- Paris\n"
                      "PY  - 2003\nID  - r2\nER  - \n\n"
                      "TY  - BOOK\nAU  - World Health Organization\nTI  - Report Book\nT2  - Series X\nPY  - 2010\nID  "
                      "- r3\nER  - \n")
        << QStringList{"r1|Journal article|Smith, Ann|<null>|On Rivers|Journal of Water|<null>|2001",
                       "r2|Chapter in a book|Doe, J.|Ed, B.|A Chapter|The Book|Paris|2003",
                       "r3|Book|{World Health Organization}|<null>|<null>|Report Book|<null>|2010"};
    // A non-dropping particle is put in front of the family name, giving "van Beethoven". A
    // literal name is braced. The year is read from date-parts given as text or number, and from a
    // raw date. URL lands in none of the compared columns.
    QTest::newRow("CSL JSON: particles, institutions, dates as parts, texts and raw")
        << "zotero.json"
        << QByteArray(
               R"([{"id": "vanbeethoven1990", "type": "book", "author": [{"family": "Beethoven", "given": "Ludwig",
                      "non-dropping-particle": "van"}], "title": "Letters", "publisher-place": "Wien", "issued": {"date-parts": [["1990"]]}},
                      {"id": "who2020", "type": "report", "author": [{"literal": "World Health Organization"}], "title": "Report",
                      "issued": {"raw": "2020-05-01"}},
                      {"id": "art", "type": "article-journal", "author": [{"family": "Smith", "given": "Ann"}],
                      "editor": [{"family": "Ed", "given": "B."}], "title": "On Rivers", "container-title": "Journal of Water",
                      "issued": {"date-parts": [[2001, 5]]}, "URL": "https://example.org"}])")
        << QStringList{"vanbeethoven1990|Book|van Beethoven, Ludwig|<null>|<null>|Letters|Wien|1990",
                       "who2020|Report|{World Health Organization}|<null>|<null>|Report|<null>|2020",
                       "art|Journal article|Smith, Ann|Ed, B.|On Rivers|Journal of Water|<null>|2001"};
}

void TestSourceFiles::referenceManagers_asTheyWriteThem()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, rows);
    const QString path = write(file, content);
    // Each row imports into its own empty project, so SourceID order is the order of the file.
    const QString fresh = fixtures::newProject(dir_->path(), QStringLiteral("fresh.tdb"));
    sources::ImportSources(fixtures::open(fresh), path, *sources::SourceFormatOf(path));
    QCOMPARE(
        fixtures::rows(fixtures::open(fresh),
                       QStringLiteral("SELECT SourceShortName, SourceType, Author, Editor, ArticleTitle, "
                                      "SourceTitle, PlacePublished, YearPublished FROM tblSources ORDER BY SourceID")),
        rows);
    // pandoc, the reference reading of a BibLaTeX file, finds the same titles, places and years.
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    // Only .bib rows are checked against pandoc, and only when pandoc is found. Otherwise the test
    // ends having passed on the database comparison alone.
    if (!path.endsWith(QLatin1String(".bib")) || file == QLatin1String("western.bib") || pandoc.isEmpty())
        return; // pandoc reads UTF-8 only
    // The child process's out and err are used as text, and status must be 0 before its output is
    // trusted.
    const child::Run json = child::run(pandoc, {QStringLiteral("-f"), QStringLiteral("biblatex"), QStringLiteral("-t"),
                                                QStringLiteral("csljson"), path});
    QVERIFY2(json.status == 0, qPrintable(json.err));
    QStringList theirs;
    for (const QJsonValue& e : QJsonDocument::fromJson(json.out.toUtf8()).array()) {
        // Returns "<null>" for an absent or empty field, matching how the database side is
        // printed.
        const auto field = [&e](const char* name) {
            const QString v = e[QLatin1String(name)].toString();
            return v.isEmpty() ? QStringLiteral("<null>") : v;
        };
        // Indexing a missing key or element yields an undefined QJsonValue rather than failing, so
        // an entry without a date gives "<null>".
        const QJsonValue year = e[QStringLiteral("issued")][QStringLiteral("date-parts")][0][0];
        // When the entry has a container-title, pandoc's title is the part's title and the
        // container is the whole. Without one, title is the whole and there is no article title.
        // This matches the ArticleTitle and SourceTitle columns.
        const bool part = e[QStringLiteral("container-title")].isString();
        theirs << QStringList{field("id"), part ? field("title") : QStringLiteral("<null>"),
                              part ? field("container-title") : field("title"), field("publisher-place"),
                              year.isUndefined() ? QStringLiteral("<null>") : QString::number(year.toInt())}
                      .join(QLatin1Char('|'))
                      .toCaseFolded(); // pandoc gives English titles in sentence case
    }
    // SQL lower() on this side pairs with case-folding on pandoc's side. The lists are compared in
    // order, so pandoc must list entries as they appear in the file.
    QCOMPARE(
        fixtures::rows(fixtures::open(fresh),
                       QStringLiteral("SELECT lower(SourceShortName || '|' || ifnull(ArticleTitle, '<null>') || '|' "
                                      "|| SourceTitle || '|' || ifnull(PlacePublished, '<null>') || '|' "
                                      "|| ifnull(YearPublished, '<null>')) FROM tblSources ORDER BY SourceID")),
        theirs);
}

// One field of one source, as the project keeps it: the TeX or the markup of its writer
// read as the text it stands for, and each field where the project keeps its meaning.
void TestSourceFiles::sourceField_asItsWriterMeantIt_data()
{
    // column is pasted straight into the SELECT. A row may give an SQL expression, such as a
    // concatenation or an aggregate, in place of a plain column name.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    // The cedilla command takes a braced letter inside an extra pair of braces, at both the start
    // and the middle of a name.
    QTest::newRow("cedilla with a braced letter, in braces")
        << "one.bib" << QByteArray("@book{k, author = {{\\c{C}}etinkaya, Ay{\\c{s}}e}, title = {T}}") << "Author"
        << QString::fromUtf8("Çetinkaya, Ayşe");
    QTest::newRow("cedilla inside a word")
        << "one.bib" << QByteArray("@book{k, title = {Gar{\\c{c}}on and Fran{\\c c}ois}}") << "SourceTitle"
        << QString::fromUtf8("Garçon and François");
    // Each accent command is decoded to its letter with a combining mark. \t spans two letters,
    // and \i is a dotless i, so \'{\i} gives í.
    QTest::newRow("every letter accent")
        << "one.bib"
        << QByteArray("@book{k, title = {\\v{S}koda \\u{a} \\H{o} \\k{a} \\r{a} \\.{z} \\={a} \\d{s} "
                      "\\b{b} \\t{oo} \\'{e} \\'{\\i}}}")
        << "SourceTitle" << QString::fromUtf8("Škoda ă ő ą å ż ā ṣ ḇ o͡o é í");
    // The empty "{}" after each command is dropped with it. \hyphen and \slash print "-" and "/".
    QTest::newRow("named commands") << "one.bib"
                                    << QByteArray(
                                           "@book{k, title = {\\TeX{} and \\LaTeX{}: e\\hyphen{}mail, and\\slash{}or}}")
                                    << "SourceTitle"
                                    << "TeX and LaTeX: e-mail, and/or";
    QTest::newRow("a thesis' institution is its publisher")
        << "one.bib" << QByteArray("@thesis{k, author = {Doe, K.}, title = {T}, institution = {Univ}, date = {1998}}")
        << "Publisher"
        << "Univ";
    QTest::newRow("a PhD thesis' school is its publisher")
        << "one.bib" << QByteArray("@phdthesis{k, author = {Doe, K.}, title = {T}, school = {MIT}, year = {1998}}")
        << "Publisher"
        << "MIT";
    // "1984/1986" is a range, and only its first year is kept.
    QTest::newRow("a date range keeps its first year")
        << "one.bib" << QByteArray("@book{k, title = {T}, date = {1984/1986}}") << "YearPublished"
        << "1984";
    // In an @inproceedings, booktitle is the source title. series must not replace it.
    QTest::newRow("the book is the container, not the series")
        << "one.bib"
        << QByteArray("@inproceedings{k, title = {Paper}, booktitle = {Proceedings}, series = {LNCS}, year = {2001}}")
        << "SourceTitle"
        << "Proceedings";
    // TeX's `` and '' become curly quotes. \textquotedbl stays a straight double quote.
    QTest::newRow("TeX's own quotes stay curly, \\textquotedbl is straight")
        << "one.bib" << QByteArray("@book{k, title = {``Quoted'' and \\textquotedbl{}straight\\textquotedbl{}}}")
        << "SourceTitle" << QString::fromUtf8("“Quoted” and \"straight\"");
    QTest::newRow("an article's publisher")
        << "one.bib" << QByteArray("@article{k, title = {T}, journaltitle = {J}, publisher = {Pub}, date = {2001}}")
        << "Publisher"
        << "Pub";
    QTest::newRow("a key in other letters")
        << "one.bib" << QByteArray("@book{Ωμέγα3, title = {T}}") << "SourceShortName" << QString::fromUtf8("Ωμέγα3");
    // When a record has both, JF, the full journal name, wins over the JA abbreviation, whatever
    // their order.
    QTest::newRow("RIS: the journal's full name before its abbreviation")
        << "one.ris" << QByteArray("TY  - JOUR\nTI  - On Rivers\nJA  - J. Wat.\nJF  - Journal of Water\nER  - \n")
        << "SourceTitle"
        << "Journal of Water";
    QTest::newRow("RIS: the abbreviation when there is no other")
        << "one.ris" << QByteArray("TY  - JOUR\nTI  - On Rivers\nJA  - J. Wat.\nER  - \n") << "SourceTitle"
        << "J. Wat.";
    // A leading minus is kept, so a year before year 1 is stored as "-44".
    QTest::newRow("RIS: a year before year 1")
        << "one.ris" << QByteArray("TY  - BOOK\nTI  - Gallic War\nPY  - -44\nER  - \n") << "YearPublished"
        << "-44";
    // Only the year is kept from PY's slash-separated date and its trailing text.
    QTest::newRow("RIS: a date's year") << "one.ris"
                                        << QByteArray("TY  - BOOK\nTI  - T\nPY  - 2001/05/01/Spring\nER  - \n")
                                        << "YearPublished"
                                        << "2001";
    // A count of volumes is stored as "N vols." so that it is told apart from a volume number. CSL
    // JSON's 3 becomes "3 vols.".
    QTest::newRow("CSL JSON's count of volumes")
        << "one.json" << QByteArray(R"([{"id": "k", "type": "book", "title": "T", "number-of-volumes": 3}])")
        << "Volumes"
        << "3 vols.";
    // The rich-text tags are removed and their text kept. The escaped quotes in the attributes
    // must not break the JSON.
    QTest::newRow("CSL JSON's rich text as its text")
        << "one.json"
        << QByteArray(
               R"([{"id": "k", "type": "book", "title": "On <i>Homo sapiens</i>, H<sub>2</sub>O, x<sup>2</sup>, )"
               R"(<b>bold</b> and <span class=\"nocase\">iPhone</span> & <span style=\"font-variant:small-caps;\">Caps</span>"}])")
        << "SourceTitle"
        << "On Homo sapiens, H2O, x2, bold and iPhone & Caps";
    // volumes = {4} becomes "4 vols.", and date 2016-03 gives 2016.
    QTest::newRow("a multi-volume work's place and count of volumes")
        << "one.bib"
        << QByteArray("@mvbook{k, title = {Series}, location = {New York}, date = {2016-03}, volumes = {4}}")
        << "PlacePublished || '|' || YearPublished || '|' || Volumes"
        << "New York|2016|4 vols.";
    // The @string is expanded and joined with the literal. The ~ tie becomes a plain space.
    QTest::newRow("a journal named by an @string, with more joined")
        << "one.bib"
        << QByteArray("@string{jomch = {J.~Organomet. Chem.}}\n"
                      "@article{k, title = {T}, journaltitle = jomch # { Suppl.}, date = 2006}")
        << "SourceTitle"
        << "J. Organomet. Chem. Suppl.";
    // -- becomes an en dash and --- an em dash. \emph keeps just its text, and \mkbibquote wraps
    // its argument in curly quotes.
    QTest::newRow("a journal's ties, dashes and commands of style as TeX prints them")
        << "one.bib"
        << QByteArray("@article{k, title = {T}, journaltitle = {Phys.~Rev. 1--2---3 \\emph{Lett.} \\mkbibquote{Q}}}")
        << "SourceTitle" << QString::fromUtf8("Phys. Rev. 1–2—3 Lett. “Q”");
    // Both entries are imported, so the aggregate collapses two rows into one value. That value
    // must be "Chapter: Own". The chapter's title takes its own subtitle, not the collection's
    // "Sub", and the collection adds nothing to ArticleTitle.
    QTest::newRow("a chapter's subtitle is its own, not its book's")
        << "one.bib"
        << QByteArray("@incollection{k, title = {Chapter}, subtitle = {Own}, crossref = {b}}\n"
                      "@collection{b, title = {Whole}, subtitle = {Sub}, publisher = {P}}")
        << "group_concat(ArticleTitle)"
        << "Chapter: Own";
    // A single-word name is left bare. A multi-word corporate name keeps its braces.
    QTest::newRow("a one-word name needs no braces")
        << "one.bib" << QByteArray("@book{k, author = {Aristotle and {World Health Organization}}, title = {T}}")
        << "Author"
        << "Aristotle and {World Health Organization}";
    QTest::newRow("an entry type the program has no kind for")
        << "one.bib" << QByteArray("@patent{k, title = {Commutator}, date = {1886-01-26}}") << "SourceType"
        << "Other";
    // With no ID, the short name is the first author's surname, a space and the year of PY. Here
    // that gives "Sears 2013".
    QTest::newRow("RIS without an ID: named by its first author and year")
        << "one.ris" << QByteArray("TY  - JOUR\nAU  - Sears, Margaret E\nT1  - Chelation\nPY  - 2013/04/18\nER  - \n")
        << "SourceShortName"
        << "Sears 2013";
    // "Valle-Delgado,J. J. " gains a space after its comma and loses its trailing space. The
    // one-word name stays bare, while "World Bank" is braced.
    QTest::newRow("RIS: names written tight, and of one word")
        << "one.ris"
        << QByteArray("TY  - BOOK\nAU  - Valle-Delgado,J. J. \nAU  - Aristotle\nAU  - World Bank\nTI  - T\nER  - \n")
        << "Author"
        << "Valle-Delgado, J. J. and Aristotle and {World Bank}";
    // With neither ID nor author, the short name is taken from the title's first words. Here it is
    // the first three, "The Long Winter".
    QTest::newRow("without an ID or a maker: by the first words of its title")
        << "one.ris" << QByteArray("TY  - BOOK\nTI  - The Long Winter Tale: A Story\nER  - \n") << "SourceShortName"
        << "The Long Winter";
}

void TestSourceFiles::sourceField_asItsWriterMeantIt()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, entry);
    QFETCH(QString, column);
    QFETCH(QString, value);
    const QString path = write(file, entry);
    // A new project per row; the name can repeat because init() gives each row a new directory.
    const QString fresh = fixtures::newProject(dir_->path(), QStringLiteral("one.tdb"));
    sources::ImportSources(fixtures::open(fresh), path, *sources::SourceFormatOf(path));
    // There is no WHERE and a single value is expected, so the import must yield exactly one value
    // in that column.
    QCOMPARE(fixtures::rows(fixtures::open(fresh), QStringLiteral("SELECT %1 FROM tblSources").arg(column)),
             QStringList{value});
}

void TestSourceFiles::everyType_andCorporateNames_surviveARoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("BibTeX") << "all.bib";
    QTest::newRow("RIS") << "all.ris";
    QTest::newRow("CSL JSON") << "all.json";
}

void TestSourceFiles::everyType_andCorporateNames_surviveARoundTrip()
{
    QFETCH(QString, file);
    const QString project = fixtures::newProject(dir_->path(), QStringLiteral("types.tdb"));
    const jet::Database d = fixtures::open(project);
    // Each type with a part title and without; names of persons and of institutions.
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, SourceType, Author, Compiler, ArticleTitle, SourceTitle, "
        "YearPublished) "
        "SELECT SourceType || ' part', SourceType, '{World Health Organization} and King, Martin Luther, Jr.', "
        "'Comp, Cy', 'Part 100% & more', 'Whole_Title #1', '2020' FROM tblSourceTypes"));
    // A second source per type has no part title and a personal author. This covers types both
    // with and without an article title.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceType, Author, SourceTitle) "
                             "SELECT SourceType || ' whole', SourceType, 'Smith, Ann', 'Whole' FROM tblSourceTypes"));
    const QString path = dir_->filePath(file);
    const SourceFormat format = *sources::SourceFormatOf(path);
    sources::ExportSources(d, path, format);
    const QString fresh = fixtures::newProject(dir_->path(), QStringLiteral("back.tdb"));
    sources::ImportSources(fixtures::open(fresh), path, format);
    // Underscores are turned into spaces in the short name only, so names such as "Book part" may
    // come back with "_" for the space. The underscore in "Whole_Title #1" must still survive as
    // written.
    const QString sql =
        QStringLiteral("SELECT replace(SourceShortName, '_', ' '), SourceType, Author, Compiler, ArticleTitle, "
                       "SourceTitle, YearPublished FROM tblSources ORDER BY 1");
    // The same query is run on both projects. Every column must match apart from that normalised
    // underscore.
    QCOMPARE(fixtures::rows(fixtures::open(fresh), sql), fixtures::rows(d, sql));
}

void TestSourceFiles::exportedBibTeX_isReadByPandoc()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    // A short name holding braces and a title with an unmatched "{" must still give a .bib file
    // that pandoc parses.
    fixtures::open(project_).execute(
        QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceTitle, Author) VALUES "
                       "('Odd {key}', 'Half {open', '{World Health Organization}')"));
    fixtures::open(project_).execute(
        QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceType, ArticleTitle, SourceTitle) VALUES "
                       "('Web', 'Web page', 'A Page', 'The Site')"));
    const QString path = dir_->filePath(QStringLiteral("out.bib"));
    // Five sources: the three from init() plus the two just inserted.
    QCOMPARE(sources::ExportSources(fixtures::open(project_), path, SourceFormat::BibTeX), 5);
    // The same file must be read by both of pandoc's readers, bibtex and biblatex.
    for (const char* reader : {"bibtex", "biblatex"}) {
        const child::Run json = child::run(pandoc, {QStringLiteral("-f"), QString::fromLatin1(reader),
                                                    QStringLiteral("-t"), QStringLiteral("csljson"), path});
        QVERIFY2(json.status == 0, qPrintable(json.err));
        const QJsonArray entries = QJsonDocument::fromJson(json.out.toUtf8()).array();
        // Five entries back means none was dropped or merged while pandoc parsed the file.
        QCOMPARE(entries.size(), 5);
        QStringList titles;
        for (const QJsonValue& e : entries) {
            titles << e[QStringLiteral("title")].toString();
            // The web page's site must come back as container-title. Only the biblatex reader's
            // output is checked for this.
            if (e[QStringLiteral("id")].toString() == QLatin1String("Web") && QLatin1String(reader) == "biblatex")
                QCOMPARE(e[QStringLiteral("container-title")].toString(), QStringLiteral("The Site"));
        }
        // The unmatched brace must come back as a literal character, and Smith2001's article title
        // with its & and quotes must come back whole.
        QVERIFY2(titles.contains(QStringLiteral("Half {open")), qPrintable(titles.join(QLatin1Char('|'))));
        QVERIFY2(titles.contains(QStringLiteral("On rivers & \"lakes\"")), qPrintable(titles.join(QLatin1Char('|'))));
    }
}

// "3 vols." is how many volumes a work has, "2" the volume cited: a citation processor
// must be told which ("Vol. 3 vols." otherwise), in CSL JSON and in BibLaTeX.
void TestSourceFiles::cslJson_countsVolumesApartFromTheVolumeCited()
{
    // Both rows have db::FieldCount empty fields, indexed by the db:: constants, and differ only
    // in Volumes.
    db::SourceRow counted(db::FieldCount), cited(db::FieldCount);
    counted[db::Title] = cited[db::Title] = QStringLiteral("Works");
    counted[db::Volumes] = QStringLiteral("3 vols.");
    cited[db::Volumes] = QStringLiteral("2");
    // WriteCslJson takes the ids as a separate list, in the same order as the rows.
    const QJsonArray items =
        QJsonDocument::fromJson(sources::WriteCslJson({counted, cited}, {QStringLiteral("a"), QStringLiteral("b")}))
            .array();
    // "3 vols." is written as number-of-volumes "3", and as no volume. The plain "2" is written as
    // volume.
    QCOMPARE(items[0][QStringLiteral("number-of-volumes")].toString(), QStringLiteral("3"));
    QVERIFY(items[0][QStringLiteral("volume")].isUndefined());
    QCOMPARE(items[1][QStringLiteral("volume")].toString(), QStringLiteral("2"));
    // WriteBibTeX takes each entry's key from the ShortName field, so the keys are set here before
    // it is called.
    counted[db::ShortName] = QStringLiteral("a");
    cited[db::ShortName] = QStringLiteral("b");
    const QByteArray bib = sources::WriteBibTeX({counted, cited});
    // The count goes out as volumes = {3} and the cited volume as volume = {2}. The text "vols"
    // must not appear anywhere in the output.
    QVERIFY2(bib.contains("volumes = {3}") && bib.contains("volume = {2}") && !bib.contains("vols"), bib.constData());
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSourceFiles)
#include "tst_sourcefiles.moc"
