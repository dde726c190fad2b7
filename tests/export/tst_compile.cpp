/*
 * Exercises the program's compile and export commands end to end. Each test builds a small project
 * database through the fixtures, runs the program as a child process through `thesaro`, and reads
 * the result back with pandoc or the poppler tools. The checks cover citations, works cited,
 * chosen Headings, page settings, failure messages and the survival of an old output file. A few
 * tests call the exporter in-process instead: `Compile` with a throwing progress callback, the CSL
 * JSON writer and reader, and the package size check. `compileProject` and `hostileProject` supply
 * the shared data. The `/proc` helpers find and watch the pandoc child of a running program. Tests
 * that need pandoc or another tool skip when it is not on the PATH.
 */
#include "childprocess.h"
#include "db/sources.h"
#include "export/compile.h"
#include "export/draftsettings.h"
#include "export/zippackage.h"
#include "fixtures.h"
#include "sources/csljson.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

using child::Run;
using child::thesaro;

// What pandoc reads back of a file, as plain text on long lines.
QString readBack(const QString& path, const QStringList& options = {})
{
    // Converts any output format to plain text with pandoc. `--wrap=none` keeps each paragraph on
    // one line, so an expected phrase is never split by a line break. The extra options go after
    // the defaults, for example `--standalone` to keep the title and contents. Only the standard
    // output is returned, so a failed conversion yields whatever text pandoc printed.
    return child::run(QStringLiteral("pandoc"),
                      QStringList{path, QStringLiteral("-t"), QStringLiteral("plain"), QStringLiteral("--wrap=none")}
                          + options)
        .out;
}

// Two sources cited (one twice, by short names with blanks, commas, other letter case and
// non-Latin letters), one never cited, one known only by its short name, a source the
// project lacks, and a Note marked as a footnote.
QString compileProject(const QString& folder)
{
    // `newProject` creates the project inside `folder`, and the returned path is what the command
    // line is given.
    const QString path = fixtures::newProject(folder);
    const jet::Database d = fixtures::open(path);
    // The ampersand and quotes in the title check that the title is escaped wherever it is
    // written.
    fixtures::addTitleRow(d, QStringLiteral("Rivers & \"Lakes\""));
    // The short name holds a blank and a comma. The Note below cites it as "smith 2001, RIVERS",
    // so matching must ignore letter case.
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, SourceType, Author, ArticleTitle, SourceTitle, Volumes, "
        "YearPublished) VALUES ('Smith 2001, rivers', 'Journal article', 'Smith, Ann', 'On Rivers', "
        "'Journal of Waters', '12', '2001')"));
    // The braces in Author make "World Water Council" one literal name, not a family and given
    // name. The tests expect it printed whole in the works cited.
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, SourceType, Author, SourceTitle, PlacePublished, Publisher, "
        "YearPublished) VALUES ('Παπαδόπουλος', 'Book', 'Παπαδόπουλος, Νίκος and {World Water Council}', "
        "'Lakes of Greece', 'Αθήνα', 'Pub & Co', '1999')"));
    // This source is never cited, so "Never Cited" must appear nowhere in the output.
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES ('Unused', 'Zed, Zoe', 'Never Cited')"));
    // A source with only a short name. The works cited must still list it, by that name.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Bare Notes')"));
    // Inserts one Note under the Heading 'Waters' with a fixed date. A `footnote` of -1 marks it
    // as a footnote and 0 leaves it in the text. The text is wrapped as RTF by the fixture before
    // it is stored.
    const auto note = [&](const char* key, const QVariant& source, const QVariant& pages, int footnote,
                          const char* text) {
        d.execute(QStringLiteral(
                      "INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, Footnote, Note, "
                      "TextNote) VALUES ('2026-01-02', 'Waters', ?, ?, ?, ?, ?, 'plain')"),
                  {QString::fromUtf8(key), source, pages, footnote, fixtures::rtf(QString::fromUtf8(text))});
    };
    note("Rivers", QStringLiteral("smith 2001, RIVERS"), QStringLiteral("12-14"), 0, "Rivers run to the sea.");
    // The only Note marked as a footnote. Its text "Lakes stay" must come out as a footnote, with
    // its citation.
    note("A footnote", QStringLiteral("Παπαδόπουλος"), QStringLiteral("7"), -1, "Lakes stay.");
    // The page reference names two places, and the text holds brackets, an ampersand and
    // asterisks. All of them must be printed exactly as typed, not read as markup.
    note("Lakes", QStringLiteral("Παπαδόπουλος"), QStringLiteral("3; 5"), 0, "Lakes are deep [sic] & *still*.");
    // "Nobody" is in no row of tblSources, so this citation cannot resolve to a source.
    note("Seas", QStringLiteral("Nobody"), QStringLiteral("9"), 0, "Seas are salt.");
    note("Zeal", QStringLiteral("Bare Notes"), QStringLiteral("2"), 0, "Zeal is all.");
    return path;
}

// Searches the PATH only. Each test that needs pandoc calls this and skips when it returns false.
bool havePandoc() { return !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty(); }

// A project whose every text is written to make pandoc read a file, fetch an address or
// take metadata: image and link syntax, raw HTML and LaTeX, raw blocks, YAML blocks
// opened by line breaks, comments, citations. `secret` is the file they name.
QString hostileProject(const QString& folder, const QString& secret)
{
    const QString path = fixtures::newProject(folder);
    const jet::Database d = fixtures::open(path);
    // Nothing should ever connect to this address; the traced test checks that no connection is
    // opened at all.
    const QString url = QStringLiteral("http://127.0.0.1:9/x.css");
    // The title mixes image syntax pointing at the secret file, a script tag, a link to the
    // address and inline math.
    fixtures::addTitleRow(d, QStringLiteral("![t](%1) <script>alert(1)</script> [a](%2) $x$").arg(secret, url));
    // The author holds raw HTML and the source title holds image syntax aimed at the secret file.
    d.execute(
        QStringLiteral(
            "INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES ('Smith', '<b>Smith</b>, Ann', ?)"),
        {QStringLiteral("![s](%1)").arg(secret)});
    // Used as the Heading (Slot). Its blank lines and `---` lines would open a YAML metadata block
    // asking pandoc to load the secret file as a cover image and stylesheet.
    const QString yaml =
        QStringLiteral("Rivers\n\n---\ncover-image: %1\nstylesheet: %1\ncss: %2\n---\n\nx").arg(secret, url);
    // Used as the Note's key. It holds a raw HTML block loading the secret file, a LaTeX `\input`
    // of it and an HTML comment.
    const QString raw = QStringLiteral("```{=html}\n<img src=\"%1\">\n```\n\\input{%1} <!-- c -->").arg(secret);
    // A Note with hard line breaks that would open a metadata block, then raw LaTeX and HTML.
    const QString note = QStringLiteral("{\\rtf1\\ansi\\f0 Lakes\\line ---\\line cover-image: %1\\line ---\\par\n"
                                        "![i](%1) \\\\input\\{%1\\} <iframe src=\"%2\"></iframe> @Smith [@Smith]\\par}")
                             .arg(secret, url);
    // The bound values fill Slot, Key, PageReference and Note in that order. The page reference
    // also carries image syntax.
    d.execute(
        QStringLiteral(
            "INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, Footnote, Note, TextNote) "
            "VALUES ('2026-01-02', ?, ?, 'Smith', ?, 0, ?, 'plain')"),
        {yaml, raw, QStringLiteral("![p](%1); 3").arg(secret), note});
    return path;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in `_data` supplies the rows for the
// slot of the same name without it.
class TestCompile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void styles_citeInTheirOwnWay_data();
    void styles_citeInTheirOwnWay();
    void cslJson_keepsEveryField();
    void onlyHeadings_writeThosePartsAndTheirWorksCited_data();
    void onlyHeadings_writeThosePartsAndTheirWorksCited();
    void footnoteNote_inANoteStyleIsOneFootnote_data();
    void footnoteNote_inANoteStyleIsOneFootnote();
    void pdfDraft_printedAsSetOrSaysWhatIsMissing();
    void draftSettings_shapeTheCompiledFile_data();
    void draftSettings_shapeTheCompiledFile();
    void citationsInTheText_areCitedInTheStyle_data();
    void citationsInTheText_areCitedInTheStyle();
    void failures_sayWhyAndLeaveTheOldFile_data();
    void failures_sayWhyAndLeaveTheOldFile();
    void cancelWhilePandocWorks_stopsIt();
    void hostileTexts_areTextToPandoc_data();
    void hostileTexts_areTextToPandoc();
    void markdownDraft_holdsNoMetadataButItsOwn();
    void killedCompile_takesPandocAndLeavesNoScratch();
    void costlyInputs_refusedBeforePandoc();
};

void TestCompile::styles_citeInTheirOwnWay_data()
{
    // The style is given either by its file name or by its title, and the output's extension
    // chooses the format.
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("expected"); // in the text read back
    QTest::addColumn<QStringList>("absent");
    // In a notes style the citation of Rivers is footnote [3] in this project, and no
    // parenthetical "(Smith" may appear.
    QTest::newRow("Chicago notes, Word") << "chicago-note-bibliography"
                                         << "essay.docx"
                                         << QStringList{"Rivers run to the sea.[3]", "[3] Smith, “On Rivers,” 12–14.",
                                                        "Smith, Ann. “On Rivers.” Journal of Waters 12 (2001)."}
                                         << QStringList{"(Smith"};
    // The style is named here by its full title, not its file name.
    QTest::newRow("APA, EPUB") << "American Psychological Association 7th edition"
                               << "essay.epub"
                               << QStringList{"Rivers run to the sea (Smith, 2001, pp. 12–14).",
                                              "Smith, A. (2001). On Rivers. Journal of Waters, 12."}
                               << QStringList{"Ann Smith, “On Rivers,”"};
    QTest::newRow("MLA, HTML") << "modern-language-association"
                               << "essay.html"
                               << QStringList{"Rivers run to the sea (Smith 12–14).",
                                              "Smith, Ann. “On Rivers.” Journal of Waters, vol. 12, 2001."}
                               << QStringList{};
}

void TestCompile::styles_citeInTheirOwnWay()
{
    // Skipped without pandoc because the program hands the conversion to it.
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QFETCH(QString, style);
    QFETCH(QString, output);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    // A fresh temporary project per row, so rows cannot see each other's output files.
    const QString project = compileProject(dir.path());
    const QString path = dir.filePath(output);
    // `thesaro` runs the program with these arguments and returns its exit status and captured
    // output streams.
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
    // Searches the whole text, not just the works cited, because an uncited source must appear
    // nowhere.
    QVERIFY(!text.contains(QStringLiteral("Never Cited")));
    QVERIFY2(works.contains(QStringLiteral("Bare Notes")), qPrintable(works)); // by its short name, never empty
    // A Note marked as a footnote stays one, with its citation; a source the project
    // lacks is cited as its draft cites it, in a footnote.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(\\[1\\]|1\\.) +Lakes stay\\b"))), qPrintable(text));
    // The missing source is printed as its short name and page reference, ending in a period as a
    // note.
    QVERIFY(text.contains(QStringLiteral("Nobody, 9.")));
    QVERIFY(text.contains(QStringLiteral("Lakes are deep [sic] & *still*")));
}

void TestCompile::citationsInTheText_areCitedInTheStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("expected");
    // The APA expectation shows a prefix, a page locator, two sources joined by a semicolon, and a
    // narrative citation outside parentheses.
    QTest::newRow("APA") << "apa"
                         << QStringList{"Bridges span (see Smith, 2001, pp. 12–14; Παπαδόπουλος & World Water Council, "
                                        "1999) and Παπαδόπουλος & World Water Council (1999) say so",
                                        "Smith, A. (2001). On Rivers."};
    // In the notes style the same citations become footnote text, so the expectation is the note's
    // wording.
    QTest::newRow("Chicago notes") << "chicago-note-bibliography"
                                   << QStringList{
                                          "See Smith, “On Rivers,” 12–14; Παπαδόπουλος and World Water Council, "
                                          "Lakes of Greece",
                                          "Smith, Ann. “On Rivers.”"};
}

// Citations typed in a Note's text, in pandoc's syntax, are pandoc's citations of the
// project's sources: in brackets or in the sentence, by short names with blanks and in
// other letters. One naming a source the project lacks, a bracket that is no citation
// and an address stay the text they are.
void TestCompile::citationsInTheText_areCitedInTheStyle()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QFETCH(QString, style);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    // Replaces the Rivers Note's text. `@{...}` quotes a key that holds blanks and a comma,
    // `@Παπαδόπουλος` outside brackets cites in the sentence, and the rest must stay plain text.
    fixtures::open(project).execute(
        QStringLiteral("UPDATE Notes SET Note = ? WHERE \"Key\" = 'Rivers'"),
        {fixtures::rtf(QStringLiteral("Bridges span [see @{Smith 2001, rivers}, 12–14; @Παπαδόπουλος] and "
                                      "@Παπαδόπουλος say so; [@Nobody, 3] stays, as do [sic] and a@b.org."))});
    const QString path = dir.filePath(QStringLiteral("essay.html"));
    const Run run = thesaro({QStringLiteral("compile"), project, path, QStringLiteral("--style"), style});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // `simplified` folds line breaks and repeated blanks into single spaces, so a citation that
    // spans lines still matches.
    const QString text = readBack(path).simplified();
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral("\n---\n") + text));
    QVERIFY(text.contains(QStringLiteral("[@Nobody, 3] stays, as do [sic] and a@b.org")));
    // The warning counts and names the unresolved citation, and it is the only text on standard
    // error.
    QCOMPARE(run.err.trimmed(), QStringLiteral("1 citation names a source the project lacks: Nobody."));
}

void TestCompile::onlyHeadings_writeThosePartsAndTheirWorksCited_data()
{
    // The command words come before the project path and output path on the command line.
    QTest::addColumn<QStringList>("command"); // before the project and the output
    QTest::addColumn<QString>("file");
    QTest::newRow("Markdown draft") << QStringList{"export", "essay-md"} << "part.md";
    QTest::newRow("Word draft") << QStringList{"export", "essay-docx"} << "part.docx";
    QTest::newRow("compiled") << QStringList{"compile"} << "part.html";
}

// --only names the Headings to write (letter case aside, as often as wanted): the others,
// their entries in the contents and the works only they cite are left out. A Heading
// the project lacks is refused before anything is written.
void TestCompile::onlyHeadings_writeThosePartsAndTheirWorksCited()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QFETCH(QStringList, command);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    const jet::Database d = fixtures::open(project);
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES "
                             "('Jones', 'Jones, Bo', 'Fjords'), ('Kim', 'Kim, Su', 'Deltas')"));
    fixtures::addNote(d, QStringLiteral("Fjords"), QStringLiteral("Deep"), QStringLiteral("Fjords are deep."));
    fixtures::addNote(d, QStringLiteral("Deltas"), QStringLiteral("Wide"), QStringLiteral("Deltas are wide."));
    d.execute(QStringLiteral("UPDATE Notes SET SourceShortName = 'Jones' WHERE Slot = 'Fjords'"));
    d.execute(QStringLiteral("UPDATE Notes SET SourceShortName = 'Kim' WHERE Slot = 'Deltas'"));
    const QString path = dir.filePath(file);
    // Only `compile` takes a citation style, so the export rows pass none.
    const QStringList style =
        command.first() == QLatin1String("compile") ? QStringList{"--style", "apa"} : QStringList();
    // "fjords" differs in case from the Heading "Fjords", and `--only` is repeated to name two
    // Headings.
    const Run run = thesaro(command + QStringList{project, path, "--only", "fjords", "--only", "Deltas"} + style);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // `--standalone` keeps the title and contents in the text read back, so left-out Headings are
    // checked there too.
    const QString text = readBack(path, {QStringLiteral("--standalone")});
    for (const char* kept : {"Fjords are deep", "Deltas are wide", "Jones", "Kim"})
        QVERIFY2(text.contains(QLatin1String(kept)), qPrintable(text));
    // "Waters" is the Heading of every Note from `compileProject`. Smith and Παπαδόπουλος are
    // cited only under it, so leaving it out drops them from the works cited.
    for (const char* left : {"Waters", "Rivers run", "Smith", "Παπαδόπουλος"})
        QVERIFY2(!text.contains(QString::fromUtf8(left)), qPrintable(text));

    // The output name keeps the row's extension. For "part.md", `section('.', 1)` gives "md", so
    // the file is "x.md".
    const Run lacking =
        thesaro(command + QStringList{project, dir.filePath("x." + file.section('.', 1)), "--only", "Oceans"} + style);
    QCOMPARE(lacking.status, 1);
    QCOMPARE(lacking.err.trimmed(), QStringLiteral("The project has no Heading \"Oceans\"."));
    // The unknown Heading is refused before the output file is created.
    QVERIFY(!QFile::exists(dir.filePath("x." + file.section('.', 1))));
}

void TestCompile::footnoteNote_inANoteStyleIsOneFootnote_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("expected");
    // The Note text keeps its brackets, asterisks, HTML and LaTeX as typed, then ends with the
    // note-form citation "Cioc, 30.".
    QTest::newRow("Chicago notes, the text before the citation as it stands")
        << "chicago-note-bibliography"
        << "Others [saw] *it* <b>differently</b> ![i](x); \\input{x}. Cioc, 30.";
    // APA cites in parentheses, so its citation follows the text with author, year and page.
    QTest::newRow("APA: the citation in parentheses, as the style has it")
        << "apa"
        << "Others [saw] *it* <b>differently</b> ![i](x); \\input{x}. (Cioc, 2002, p. 30)";
}

// A Note marked as a footnote that cites its source reads as one footnote in a style of
// notes: its text, then the citation in the note form, not in parentheses inside it.
void TestCompile::footnoteNote_inANoteStyleIsOneFootnote()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QFETCH(QString, style);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(project);
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, Author, SourceTitle, YearPublished) VALUES "
                             "('Cioc', 'Cioc, Mark', 'The Rhine', '2002')"));
    // Every Note here sits under the Heading "Rivers" and cites Cioc. Only the key, pages,
    // footnote mark and text vary.
    const auto note = [&](const char* key, const char* pages, int footnote, const char* text) {
        d.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, "
                                 "Footnote, Note, TextNote) VALUES ('2026-01-02', 'Rivers', ?, 'Cioc', ?, ?, ?, 'x')"),
                  {QString::fromUtf8(key), QString::fromUtf8(pages), footnote, fixtures::rtf(QString::fromUtf8(text))});
    };
    note("A", "12", 0, "The river runs.");
    // The footnote Note (-1) whose text and citation must form a single footnote.
    note("B", "30", -1, "Others [saw] *it* <b>differently</b> ![i](x); \\input{x}.");
    const QString path = dir.filePath(QStringLiteral("essay.html"));
    const Run run = thesaro({QStringLiteral("compile"), project, path, QStringLiteral("--style"), style});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = readBack(path).simplified();
    QVERIFY2(text.contains(expected), qPrintable(text));
}

// export essay-pdf prints the program's own draft (its footnotes, works cited, page
// numbers) on the settings' page in the body font, through pandoc's PDF engine; with no
// way to print, it says what to install and writes nothing.
void TestCompile::pdfDraft_printedAsSetOrSaysWhatIsMissing()
{
    // A PDF needs pdftotext to read it back, and either weasyprint or LibreOffice (`soffice`) to
    // print it.
    if (!havePandoc() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || (QStandardPaths::findExecutable(QStringLiteral("weasyprint")).isEmpty()
            && QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()))
        QSKIP("pandoc, weasyprint or poppler-utils is not installed (scripts/setup.sh installs them)");
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    exporter::DraftSettings letter;
    letter.page = exporter::PageSize::Letter;
    // Stores Letter-size draft settings in the project, which the PDF export must follow.
    exporter::WriteDraftSettings(fixtures::open(project), letter);
    const QString pdf = dir.filePath(QStringLiteral("draft.pdf"));
    const Run run = thesaro({QStringLiteral("export"), QStringLiteral("essay-pdf"), project, pdf});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = child::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out.simplified();
    for (const char* part : {"Rivers run to the sea.", "Lakes stay", "Smith, “On Rivers,”", "Bibliography"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));
    // The text ends in "2", the number printed on the last page, so the draft runs to two pages.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b2\\s*$")))); // the last page's number
    const QString info = child::run(QStringLiteral("pdfinfo"), {pdf}).out;
    // 612 x 792 points is 8.5 x 11 inches at 72 points an inch, the Letter size just stored.
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts (letter)")), qPrintable(info));
    // The body font must be embedded in the PDF, as pdffonts lists it.
    QVERIFY(child::run(QStringLiteral("pdffonts"), {pdf}).out.contains(QStringLiteral("Liberation-Serif")));

    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    // The PATH now holds only the temporary folder, which contains no programs, so neither pandoc
    // nor LibreOffice can be found.
    bare.insert(QStringLiteral("PATH"), dir.path());
    const QString none = dir.filePath(QStringLiteral("none.pdf"));
    const Run missing =
        thesaro({QStringLiteral("export"), QStringLiteral("essay-pdf"), project, none}, child::withEnvironment(bare));
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.err.startsWith(
                 QStringLiteral("A PDF needs LibreOffice, or pandoc with a PDF engine, and neither is installed.")),
             qPrintable(missing.err));
    // The refusal must leave no PDF behind.
    QVERIFY(!QFile::exists(none));
}

void TestCompile::draftSettings_shapeTheCompiledFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QStringList>("contents"); // each heading as the contents list it
    QTest::addColumn<QString>("page");         // the settings' Letter page
    // Word sizes pages in twentieths of a point: 15840 / 1440 = 11 inches high and 12240 / 1440 =
    // 8.5 inches wide, the Letter page.
    QTest::newRow("Word")
        << "essay.docx"
        << "word/document.xml"
        << QStringList{"<w:pStyle w:val=\"TOC1\"/></w:pPr><w:r><w:fldChar w:fldCharType=\"begin\"/>",
                       "<w:pStyle w:val=\"TOC2\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Rivers</w:t>",
                       "<w:t xml:space=\"preserve\">Bibliography</w:t></w:r><w:r><w:fldChar "
                       "w:fldCharType=\"end\"/>"}
        << "w:h=\"15840\" w:w=\"12240\"";
    // 21.59 cm is 8.5 inches, the Letter page width. OpenDocument names contents levels
    // Contents_20_1 and Contents_20_2.
    QTest::newRow("OpenDocument") << "essay.odt"
                                  << "content.xml"
                                  << QStringList{"<text:p text:style-name=\"Contents_20_1\">Waters</text:p>",
                                                 "<text:p text:style-name=\"Contents_20_2\">Rivers</text:p>"}
                                  << "fo:page-width=\"21.59cm\"";
}

// Without a reference document the compiled Word and OpenDocument files take the
// program's own styles and page from the draft settings (the body font, the page), and
// open with their contents listing the headings, or none when the settings say none.
void TestCompile::draftSettings_shapeTheCompiledFile()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QFETCH(QString, file);
    QFETCH(QString, part);
    QFETCH(QStringList, contents);
    QFETCH(QString, page);
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    const QString path = dir.filePath(file);
    // Compiles afresh and returns the named part plus the styles part of the package. On failure
    // it returns the error text instead, so the assertions below print why.
    const auto compiled = [&] {
        const Run run =
            thesaro({QStringLiteral("compile"), project, path, QStringLiteral("--style"), QStringLiteral("apa")});
        return run.status == 0 ? QString::fromUtf8(fixtures::zipEntry(path, qPrintable(part)))
                                     + QString::fromUtf8(fixtures::zipEntry(
                                         path, file.endsWith(QLatin1String("docx")) ? "word/styles.xml" : "styles.xml"))
                               : run.err;
    };
    const QString first = compiled();
    for (const QString& entry : contents)
        QVERIFY2(first.contains(entry), qPrintable(entry + QStringLiteral("\n---\n") + first));
    // Times New Roman is the body font under the default draft settings.
    QVERIFY(first.contains(QStringLiteral("Times New Roman")));
    exporter::DraftSettings letter;
    letter.page = exporter::PageSize::Letter;
    // The second compile must take both the Letter page and the absence of a contents list from
    // the stored settings.
    letter.contents = false;
    exporter::WriteDraftSettings(fixtures::open(project), letter);
    const QString second = compiled();
    QVERIFY2(second.contains(page), qPrintable(second));
    for (const QString& entry : contents)
        QVERIFY2(!second.contains(entry), qPrintable(entry));
}

void TestCompile::cslJson_keepsEveryField()
{
    using namespace db;
    // Each `SourceRow` holds `FieldCount` strings indexed by the `db` field constants.
    QList<SourceRow> rows;
    SourceRow article(FieldCount), book(FieldCount);
    article[ShortName] = QStringLiteral("a");
    article[Type] = QStringLiteral("Journal article");
    // "Smith, Ann, Jr." must split into family, given and suffix, and the braces make one literal
    // name.
    article[Author] = QStringLiteral("Smith, Ann, Jr. and {Ministry of Water}");
    article[Article] = QStringLiteral("On Rivers");
    article[Title] = QStringLiteral("Journal of Waters");
    article[Volumes] = QStringLiteral("12");
    article[Year] = QStringLiteral("2001");
    // For a journal article the Isbn field is written as CSL's ISSN, as the check below shows.
    article[Isbn] = QStringLiteral("1234-5678");
    book[ShortName] = QStringLiteral("b");
    book[Type] = QStringLiteral("Book");
    book[Editor] = QStringLiteral("Παπαδόπουλος, Νίκος");
    book[Compiler] = QStringLiteral("Lee, Kim");
    book[Translator] = QStringLiteral("Roe, Rita");
    book[Title] = QStringLiteral("Lakes \"of\" <Greece> & more");
    book[Place] = QStringLiteral("Αθήνα");
    book[Publisher] = QStringLiteral("Pub & Co");
    // A year that is not a plain number is kept as a literal date, not as date parts.
    book[Year] = QStringLiteral("c. 1900");
    book[Isbn] = QStringLiteral("978-0");
    // The keys list runs parallel to the rows and gives each item its CSL `id`.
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
    // Read back, each row's short name is its CSL key, so the expected rows take the keys before
    // comparing.
    article[ShortName] = QStringLiteral("key-a");
    book[ShortName] = QStringLiteral("key-b");
    for (int f = 0; f < FieldCount; ++f) {
        // Empty and null strings are treated as equal, so only real content has to survive the
        // round trip.
        QCOMPARE(back[0][f].isEmpty() ? QString() : back[0][f], article[f].isEmpty() ? QString() : article[f]);
        QCOMPARE(back[1][f].isEmpty() ? QString() : back[1][f], book[f].isEmpty() ? QString() : book[f]);
    }
}

void TestCompile::failures_sayWhyAndLeaveTheOldFile_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("style");
    // An empty array means no reference document is passed at all.
    QTest::addColumn<QByteArray>("referenceDoc"); // written to a file when not empty
    QTest::addColumn<bool>("withPandoc");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no pandoc") << "essay.docx"
                               << "apa" << QByteArray() << false << 1 << "sudo apt install pandoc";
    QTest::newRow("reference document no Word file")
        << "essay.docx"
        << "apa" << QByteArray("not a zip") << true << 1 << "is no Word or OpenDocument file";
    QTest::newRow("an ending that says nothing") << "essay.txt"
                                                 << "apa" << QByteArray() << true << 1 << "must end in .docx";
    QTest::newRow("no such style") << "essay.docx"
                                   << "no-such-style" << QByteArray() << true << 2 << "no citation style is called";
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
    // The output already exists with known content, which every failure must leave untouched.
    const QString path = fixtures::writeFile(dir.filePath(output), "the old file");
    QStringList args{QStringLiteral("compile"), project, path, QStringLiteral("--style"), style};
    if (!referenceDoc.isEmpty())
        args << QStringLiteral("--reference-doc")
             << fixtures::writeFile(dir.filePath(QStringLiteral("reference.docx")), referenceDoc);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!withPandoc)
        env.insert(QStringLiteral("PATH"), dir.path());
    const Run run = thesaro(args, child::withEnvironment(env));
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old file"));
    // No file whose name contains ".part" may be left in the folder after a failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")), QStringList());
}

void TestCompile::cancelWhilePandocWorks_stopsIt()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    const QString path = fixtures::writeFile(dir.filePath(QStringLiteral("essay.docx")), "the old file");
    // `FindStyle` resolves a style by name and returns nothing when none matches.
    const std::optional<exporter::CslStyle> style = exporter::FindStyle(QStringLiteral("apa"));
    QVERIFY(style);
    struct Stop {};
    bool pandocRan = false;
    try {
        // Runs the compilation in-process with an empty title and default options. The progress
        // callback's second value is 0 once pandoc is running, so throwing there cancels the
        // compilation mid-way.
        exporter::Compile(fixtures::open(project), QStringLiteral("T"), {*style, {}, {}}, path,
                          [&](qint64, qint64 total) {
                              if (total == 0) {
                                  pandocRan = true;
                                  throw Stop();
                              }
                          });
        // Reached only if Compile returned without calling the callback with a zero total.
        QFAIL("the compilation went on");
    } catch (const Stop&) {
    }
    QVERIFY(pandocRan);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The cancelled compilation must leave the old output as it was.
    QCOMPARE(old.readAll(), QByteArray("the old file"));
}

void TestCompile::hostileTexts_areTextToPandoc_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("Word") << "essay.docx";
    QTest::newRow("HTML") << "essay.html";
    QTest::newRow("EPUB") << "essay.epub";
}

// pandoc opens no file the texts name and no connection; the texts come out as text, and
// the Word file's properties name no folder of the machine.
void TestCompile::hostileTexts_areTextToPandoc()
{
    // strace records every file the program and its children open and every connection they make.
    if (!havePandoc() || QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("pandoc or strace is not installed (scripts/setup.sh installs them)");
    QFETCH(QString, output);
    QTemporaryDir dir;
    const QString secret = fixtures::writeFile(dir.filePath(QStringLiteral("secret.txt")), "TOPSECRET");
    const QString project = hostileProject(dir.path(), secret);
    const QString path = dir.filePath(output), trace = dir.filePath(QStringLiteral("trace"));
    // `-f` follows child processes such as pandoc, `-qq` drops strace's own notices, and only open
    // calls and connects are traced into the trace file.
    const Run traced =
        child::run(QStringLiteral("strace"),
                   {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                    QStringLiteral("trace=openat,open,connect"), QStringLiteral("-o"), trace, child::thesaroPath(),
                    QStringLiteral("compile"), project, path, QStringLiteral("--style"), QStringLiteral("apa")});
    QVERIFY2(traced.status == 0, qPrintable(traced.err));
    QFile log(trace);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray calls = log.readAll();
    // Proves the trace really followed pandoc, so the absences checked below mean something.
    QVERIFY2(calls.contains("essay.md"), "the trace holds pandoc's own reading");
    QVERIFY2(!calls.contains("secret.txt"), calls.constData());
    // An IPv4 connect call shows "AF_INET" in the trace, so its absence means no connection was
    // attempted.
    QVERIFY2(!calls.contains("AF_INET"), calls.constData());
    QVERIFY(!calls.contains("/etc/passwd"));

    // The hostile syntax must read back as visible text, and the secret file's content must never
    // appear.
    const QString text = readBack(path, {QStringLiteral("--standalone")});
    QVERIFY2(!text.contains(QStringLiteral("TOPSECRET")), qPrintable(text));
    for (const QString& shown :
         {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("cover-image: ") + secret,
          QStringLiteral("![i](") + secret + QLatin1Char(')'), QStringLiteral("\\input{") + secret,
          QStringLiteral("<!-- c -->"), QStringLiteral("```{=html}")})
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral("\n---\n") + text));
    QFile made(path);
    QVERIFY(made.open(QIODevice::ReadOnly));
    const QByteArray bytes = made.readAll();
    if (output.endsWith(QLatin1String(".html"))) {
        QVERIFY(!bytes.contains("<script>alert"));
        QVERIFY(!bytes.contains("<iframe"));
        // An address a tag would load or lead to; the contents' anchors are made of the Headings' words.
        const QRegularExpressionMatch tag =
            QRegularExpression(
                QStringLiteral("<[a-z]+[^<>]*(src|href|data)\\s*=\\s*\"(?!#)[^\"]*(127\\.0\\.0\\.1|secret\\.txt)"))
                .match(QString::fromUtf8(bytes));
        QVERIFY2(!tag.hasMatch(), qPrintable(tag.captured()));
    }
    // pandoc keeps the names it was given in a Word file's custom properties: none is a path.
    if (output.endsWith(QLatin1String(".docx"))) {
        // The Word file keeps the style's bare file name in its custom properties, never a
        // temporary or system path.
        const QByteArray properties = fixtures::zipEntry(path, "docProps/custom.xml");
        QVERIFY2(properties.contains("<vt:lpwstr>style.csl</vt:lpwstr>"), properties.constData());
        QVERIFY2(!properties.contains(QDir::tempPath().toUtf8() + '/') && !properties.contains("/usr/share/"),
                 properties.constData());
    }
}

// The Markdown draft keeps the line breaks of a Heading and a Note from opening a block of
// metadata: pandoc reads the title and the page's settings, and every text back as it
// stands.
void TestCompile::markdownDraft_holdsNoMetadataButItsOwn()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    // Only the path is named; the secret file is never created here.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    const QString md = dir.filePath(QStringLiteral("essay.md"));
    const Run run =
        thesaro({QStringLiteral("export"), QStringLiteral("essay-md"), hostileProject(dir.path(), secret), md});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // pandoc's JSON form shows the metadata it read, separate from the body.
    const Run json = child::run(QStringLiteral("pandoc"), {md, QStringLiteral("-f"), QStringLiteral("markdown"),
                                                           QStringLiteral("-t"), QStringLiteral("json")});
    QVERIFY2(json.status == 0, qPrintable(json.err));
    const QJsonObject ast = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // `QJsonObject::keys` returns sorted keys. Only the draft's own title and page settings may
    // appear, and nothing from the hostile texts.
    QCOMPARE(ast.value("meta").toObject().keys(),
             (QStringList{"fontsize", "geometry", "linestretch", "mainfont", "papersize", "title"}));
    // `-smart` stops pandoc turning "---" into a dash, so the hostile lines read back exactly as
    // typed.
    const QString text = readBack(md, {QStringLiteral("--standalone"), QStringLiteral("--from=markdown-smart")});
    QVERIFY2(text.contains(QStringLiteral("![t](%1) <script>alert(1)</script>").arg(secret)), qPrintable(text));
    // The Heading's line breaks come back as spaces, so its `---` lines sit inside one line and
    // open no block.
    QVERIFY2(text.contains(QStringLiteral("Rivers --- cover-image: %1 stylesheet:").arg(secret)), qPrintable(text));
    // The Note's RTF line breaks stay hard line breaks inside one paragraph.
    QVERIFY2(text.contains(QStringLiteral("Lakes\n---\ncover-image: %1\n---").arg(secret)), qPrintable(text));
}

// The process of `parent` that runs `name`, once it runs; 0 when none does in time.
qint64 childNamed(qint64 parent, const QByteArray& name, int waitMs)
{
    // Scans `/proc` every 10 ms until `waitMs` has passed. The do-while makes at least one pass
    // even when `waitMs` is 0.
    QElapsedTimer waited;
    waited.start();
    do {
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // The command name may itself contain blanks and parentheses, so the fields are found
            // from the last ')'.
            const QByteArray line = stat.readAll(); // pid (comm) state ppid ...
            const qsizetype close = line.lastIndexOf(')');
            // After ") " come the state and then the parent pid, so `rest.value(1)` is the ppid;
            // `value` gives 0 when the line is short.
            const QList<QByteArray> rest = line.mid(close + 2).split(' ');
            // The name is the text between the first '(' and the last ')'. A match needs both this
            // name and the given parent.
            if (line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1) == name
                && rest.value(1).toLongLong() == parent)
                return pid.toLongLong();
        }
        QTest::qSleep(10);
    } while (waited.elapsed() < waitMs);
    return 0;
}

bool gone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process counts as gone when its stat file cannot be opened (it has been reaped) or when
    // its state is Z (zombie).
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

// pandoc dies with a killed program, and the next compilation removes the scratch folder
// the killed one left, with the essay in it.
void TestCompile::killedCompile_takesPandocAndLeavesNoScratch()
{
    if (!havePandoc())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    const QString project = compileProject(dir.path());
    {
        const jet::Database d = fixtures::open(project);
        // One transaction for the 3000 Notes, so that they are stored together with a single
        // commit.
        jet::Transaction t(d);
        // 3000 long Notes under 30 Headings keep pandoc busy long enough to be found and killed
        // while it works.
        for (int i = 0; i < 3000; ++i)
            fixtures::addNote(d, QStringLiteral("Heading %1").arg(i % 30), QStringLiteral("Note %1").arg(i),
                              QStringLiteral("A sentence of the note, with *stars* and Ελληνικά. ").repeated(8));
        t.commit();
    }
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(temp));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The scratch folders land in this folder, so both what is left behind and the cleanup can be
    // counted.
    env.insert(QStringLiteral("TMPDIR"), temp);
    const QStringList args{QStringLiteral("compile"), project, dir.filePath(QStringLiteral("essay.docx")),
                           QStringLiteral("--style"), QStringLiteral("apa")};
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(child::thesaroPath(), args);
    QVERIFY(program.waitForStarted());
    // Waits up to 60 seconds for pandoc to start as a child of the program.
    const qint64 pandoc = childNamed(program.processId(), "pandoc", 60000);
    QVERIFY(pandoc > 0);
    ::kill(pid_t(program.processId()), SIGKILL);
    program.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(gone(pandoc), 5000);
    // Exactly one scratch folder is left, the one the killed compilation made.
    QCOMPARE(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral("thesaro-compile-")).size(),
             1);

    const Run run = thesaro(args, child::withEnvironment(env));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // After a normal run the temporary folder is empty: the old scratch folder and this run's own
    // are both gone.
    QCOMPARE(QDir(temp).entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A style far larger than any is refused before pandoc reads it; a reference document is
// measured by what its parts unpack to, not by what its directory claims.
void TestCompile::costlyInputs_refusedBeforePandoc()
{
    QTemporaryDir dir;
    // With no style found, the empty `CslStyle` names no file, the open fails, and the test skips.
    QFile apa(exporter::FindStyle(QStringLiteral("apa")).value_or(exporter::CslStyle{}).file);
    if (!apa.open(QIODevice::ReadOnly))
        QSKIP("the CSL styles are not installed (scripts/setup.sh installs them)");
    QByteArray style = apa.readAll();
    // Inserts 5 << 20 = 5,242,880 bytes as an XML comment before the closing tag. The file stays
    // valid but exceeds the 4 MB limit.
    style.insert(style.indexOf("</style>"), "<!-- " + QByteArray(5 << 20, 'x') + " -->");
    const QString big = fixtures::writeFile(dir.filePath(QStringLiteral("big.csl")), style);
    const QString output = fixtures::writeFile(dir.filePath(QStringLiteral("essay.docx")), "the old file");
    const Run run =
        thesaro({QStringLiteral("compile"), compileProject(dir.path()), output, QStringLiteral("--style"), big});
    // The oversized style is refused with status 1, before pandoc is run.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("is larger than 4 MB: no citation style is that long.")),
             qPrintable(run.err));

    QBuffer package;
    package.open(QIODevice::WriteOnly);
    // One entry of 3 << 20 = 3,145,728 identical bytes, which compresses to a small package.
    QVERIFY(exporter::WritePackage({{"word/document.xml", QByteArray(3 << 20, '<')}}, package));
    // The check uses the unpacked size, so 3 MiB fails a 2 MiB limit and passes a 4 MiB one.
    QCOMPARE(exporter::UnpacksWithin(package.data(), 2 << 20), std::optional<bool>(false));
    QCOMPARE(exporter::UnpacksWithin(package.data(), 4 << 20), std::optional<bool>(true));
    // The package must stay below (1 << 20) / 10 = 104,857 bytes, far smaller than what it unpacks
    // to.
    QVERIFY(package.data().size() < (1 << 20) / 10); // a package far smaller than what it unpacks to
    // Data that is not a package yields no answer rather than true or false.
    QCOMPARE(exporter::UnpacksWithin("not a zip", 4 << 20), std::nullopt);
}

// Builds a `main` that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCompile)
#include "tst_compile.moc"
