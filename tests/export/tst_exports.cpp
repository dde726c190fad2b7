/*
 * Runs the exporters end to end in three ways: as child processes through the command line, as
 * direct exporter calls writing to buffers or files, and through the main window's menus and
 * dialogs. draftProject builds a project with sources, rich text, footnotes and non-Latin text.
 * goldenProject builds one with plain-text edge cases. masked blanks out date stamps so outputs
 * compare byte for byte with stored golden files, which THESARO_WRITE_GOLDEN rewrites. Drafts are
 * read back with the program's RTF reader, libzip, or pandoc when it is installed. Other tests
 * cover progress callbacks, cancellation, locked or unreadable projects, settings dialogs and very
 * long Notes.
 */
#include "app/frmcompile.h"
#include "app/frmdraftsettings.h"
#include "app/mdiform1.h"
#include "childprocess.h"
#include "db/programstate.h"
#include "export/draft.h"
#include "export/draftsettings.h"
#include "export/essay.h"
#include "fixtures.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/richtext/rtfreader.h"
#include "recordingdesktop.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <zip.h>

namespace {

using child::Run;

// Runs the program as "export <kind> <project> <output>" and returns its exit status and output
// streams.
Run exportFile(const QString& kind, const QString& project, const QString& output)
{
    return child::thesaro({QStringLiteral("export"), kind, project, output});
}

// A file that cannot be opened gives an empty array, so comparisons fail instead of stopping the
// test.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The date and time of the first line (or heading) vary: they are masked.
QByteArray masked(QByteArray bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Keeps everything up to the last " - " on a line that starts with the Golden title, with an
    // optional <h1> and "Outline of: " before it. The rest of that line, up to a < or a carriage
    // return, becomes <DATE>. For example, "Golden X - Monday" becomes "Golden X - <DATE>".
    static const QRegularExpression stamp(QStringLiteral("^((?:<h1>)?(?:Outline of: )?Golden [^\\r]* - )[^<\\r]*"),
                                          QRegularExpression::MultilineOption);
    text.replace(stamp, QStringLiteral("\\1<DATE>"));
    // The drafts' date line
    static const QRegularExpression draftStamp(QStringLiteral("^(date: |\\\\pard\\\\qc )(?!\\{).*$"),
                                               QRegularExpression::MultilineOption);
    text.replace(draftStamp, QStringLiteral("\\1<DATE>"));
    return text.toUtf8();
}

// The drafts' project: formatting and a list, a Note marked as a footnote, one source
// cited twice (full, then short form), a source with only its short name, one never
// cited, a non-Latin Heading and markup characters.
QString draftProject(const QString& folder)
{
    const QString path = fixtures::newProject(folder);
    const jet::Database d = fixtures::open(path);
    // Angle brackets, an ampersand and quotes in the title test escaping in every format.
    fixtures::addTitleRow(d, QStringLiteral("Draft <Essay> & \"Quotes\""));
    d.execute(
        QStringLiteral("INSERT INTO tblSources (SourceShortName, Author, ArticleTitle, SourceTitle, PlacePublished, "
                       "Publisher, YearPublished) VALUES ('Smith', 'Smith, Ann', 'On rivers', 'Waters of Europe', "
                       "'Zürich', 'Pub & Co', '2001')"));
    // A source that has only its short name, cited by the Greek Note.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Bare')"));
    // This source is never cited, so its title "Never" must appear in no draft or bibliography.
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES ('Unused', 'Zed', 'Never')"));
    // Footnote is -1 for a Note marked as a footnote and 0 otherwise. TextNote is always "plain".
    const auto note = [&](const char* slot, const QString& key, const QVariant& source, const QVariant& pages,
                          int footnote, const QString& rtf) {
        d.execute(QStringLiteral(
                      "INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, Footnote, Note, "
                      "TextNote) VALUES ('2026-01-02', ?, ?, ?, ?, ?, ?, 'plain')"),
                  {QString::fromUtf8(slot), key, source, pages, footnote, rtf});
    };
    // The citation uses lower-case "smith" against the source row's "Smith". The colour table's
    // red 200 shows up in ODT as #c80000. The \pntext groups make a two-item bulleted list.
    note(
        "Rivers", QStringLiteral("Rhine"), QStringLiteral("smith"), QStringLiteral("12-14"), 0,
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\pard\\f0\\fs24 The "
                       "{\\b bold} and {\\i italic} and {\\cf1 red} Rhine \\u8212? wide.\\par\\pard\\qc Centred.\\par"
                       "\\pard{\\pntext\\'b7\\tab}first item\\par{\\pntext\\'b7\\tab}second item\\par}"));
    // A footnote Note with no source and no pages, so it adds a footnote without a citation.
    note("Rivers", QStringLiteral("Rhine, a footnote"), QVariant(), QVariant(), -1,
         QStringLiteral("{\\rtf1\\ansi A footnote about the {\\ul Rhine}.}"));
    // Markdown-looking and XML-special characters that must come out as literal text.
    note("Rivers", QStringLiteral("Danube"), QStringLiteral("Smith"), QStringLiteral("20"), 0,
         QStringLiteral("{\\rtf1\\ansi Blue < & > [link] *star* 1. not a list}"));
    // A Greek Heading and Key with markup characters, citing the source that has only a short
    // name.
    note("Ωμέγα", QStringLiteral("Τέλος <&>"), QStringLiteral("Bare"), QStringLiteral("3"), 0,
         QStringLiteral("{\\rtf1\\ansi Greek {\\strike struck}.}"));
    return path;
}

// One Heading with two Sub-Headings, a non-Latin Heading with a multi-line footnote, a
// Heading-only row, empty and Null fields, blanks to trim and markup characters.
QString goldenProject(const QString& folder)
{
    const QString path = fixtures::newProject(folder);
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("Golden <Essay> & \"Quotes\""));
    // The Note column gets the text wrapped as RTF by fixtures::rtf. A null text leaves both Note
    // and TextNote null.
    const auto note = [&](const QVariant& slot, const QVariant& key, const QVariant& source, const QVariant& pages,
                          const QVariant& type, int footnote, const QVariant& text) {
        d.execute(
            QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, NoteType, "
                           "Footnote, Note, TextNote) VALUES ('2026-01-02', ?, ?, ?, ?, ?, ?, ?, ?)"),
            {slot, key, source, pages, type, footnote,
             text.isNull() ? QVariant() : QVariant(fixtures::rtf(text.toString())), text});
    };
    // Leading and trailing blanks in Key and text test trimming.
    note(QStringLiteral("Alpha"), QStringLiteral("  First point  "), QStringLiteral("Smith"), QStringLiteral("12-14"),
         QStringLiteral("Quotation"), 0, QStringLiteral("  The first note.  "));
    // An empty-string source, as opposed to the null sources of the later rows.
    note(QStringLiteral("Alpha"), QStringLiteral("Second <b>&\"x\""), QString(QLatin1String("")), QVariant(),
         QStringLiteral("Idea"), 0, QStringLiteral("Markup <script>alert(\"&\")</script> stays text."));
    // A footnote whose text mixes \n and \r\n line endings.
    note(QStringLiteral("Βήτα"), QStringLiteral("Ünïcödé"), QVariant(), QStringLiteral("iv"), QVariant(), -1,
         QStringLiteral("Line one\nline two\r\nline three"));
    note(QStringLiteral("Βήτα"), QStringLiteral("No text"), QVariant(), QVariant(), QVariant(), 0, QVariant());
    // A row with only a Heading: null Key, source, pages, type and text.
    note(QStringLiteral("Gamma"), QVariant(), QVariant(), QVariant(), QVariant(), 0, QVariant());
    return path;
}

} // namespace

// Qt Test class. Each _data slot supplies rows for the slot of the same name without the suffix.
class TestExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_matchesGoldenFiles_data();
    void commandLine_matchesGoldenFiles();
    void odtDraft_isAPackageWithStylesAndFootnotes();
    void wordDraft_readsAsTheOdtDraft();
    void draftProgress_reachesItsEnd();
    void cancelledExport_leavesTheOldFile_data();
    void cancelledExport_leavesTheOldFile();
    void olderProject_writesRichTextAndWarnsOnce();
    void unopenableProject_writesNothing_data();
    void unopenableProject_writesNothing();
    void lockedProject_isInUseAndWritesNothing();
    void headingsDifferingInCase_areOneSection_data();
    void headingsDifferingInCase_areOneSection();
    void menuCommand_writesOpensOrCancels();
    void draftSettings_keptInTheProjectOnOkOnly();
    void compileWindow_compilesTheHeadingsChecked();
    void markdownDraft_paragraphsComeBackAsParagraphs();
    void footnoteBeforeAnyText_isAFootnoteOfItsHeading();
    void longNote_writtenInPiecesAsItReads();
};

void TestExports::commandLine_matchesGoldenFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("golden");
    // Draft rows use draftProject; the others use goldenProject.
    QTest::addColumn<bool>("draft"); // the drafts' project, with sources and formatting
    QTest::newRow("essay as text") << "essay-text"
                                   << "essay.txt" << false;
    QTest::newRow("essay as HTML") << "essay-html"
                                   << "essay.htm" << false;
    QTest::newRow("outline as text") << "outline-text"
                                     << "outline.txt" << false;
    QTest::newRow("outline as HTML") << "outline-html"
                                     << "outline.htm" << false;
    QTest::newRow("draft as RTF") << "essay-rtf"
                                  << "draft.rtf" << true;
    QTest::newRow("draft as Markdown") << "essay-md"
                                       << "draft.md" << true;
}

void TestExports::commandLine_matchesGoldenFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, golden);
    QFETCH(bool, draft);
    QTemporaryDir dir;
    const QString project = draft ? draftProject(dir.path()) : goldenProject(dir.path());
    // An output name with a space and a non-ASCII letter checks that paths are passed and encoded
    // correctly.
    const QString output = dir.filePath(QStringLiteral("Ausgabe ü.out"));
    const Run r = exportFile(kind, project, output);
    QCOMPARE(r.status, 0);
    // A successful export must also print nothing to standard error.
    QCOMPARE(r.err, QString());
    const QString goldenPath = QStringLiteral(THESARO_GOLDEN "/") + golden;
    // With the variable set, the golden file is first rewritten from this output, so the
    // comparison that follows passes by construction.
    if (qEnvironmentVariableIsSet("THESARO_WRITE_GOLDEN")) {
        QFile f(goldenPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(masked(bytesOf(output)));
    }
    QCOMPARE(masked(bytesOf(output)), bytesOf(goldenPath));
    if (kind == QLatin1String("essay-rtf")) {
        // The program's own reader takes the draft back: headings and text in order.
        QTextDocument back;
        // The draft is parsed by the program's own RTF reader into a QTextDocument to check the
        // order of the text.
        richtext::readRtf(bytesOf(output), &back);
        const QString text = back.toPlainText();
        // The first "Danube" is its entry in the contents, so lastIndexOf finds the body heading.
        // That heading must come before its Note text, which must come before the last "Ωμέγα",
        // the body heading.
        QVERIFY2(text.lastIndexOf(QLatin1String("Danube")) < text.indexOf(QLatin1String("Blue < & >"))
                     && text.indexOf(QLatin1String("Blue < & >")) < text.lastIndexOf(QStringLiteral("Ωμέγα")),
                 qPrintable(text));
        // The table of contents lists the headings before any update.
        QVERIFY(text.indexOf(QStringLiteral("Ωμέγα")) < text.indexOf(QLatin1String("Blue < & >")));
        // The bibliography entry for the fully described source, with typographic quotes around
        // the article title.
        QVERIFY(text.contains(QStringLiteral("Smith, Ann. “On rivers.” Waters of Europe. Zürich: Pub & Co, 2001.")));
        QVERIFY(!text.contains(QLatin1String("Never")));
    }
}

void TestExports::odtDraft_isAPackageWithStylesAndFootnotes()
{
    QTemporaryDir dir;
    const QString project = draftProject(dir.path());
    const QString output = dir.filePath(QStringLiteral("Entwurf.odt"));
    QCOMPARE(exportFile(QStringLiteral("essay-odt"), project, output).status, 0);
    int error = 0;
    // The archive is opened directly so that its first entry and compression method can be
    // inspected.
    zip_t* z = zip_open(QFile::encodeName(output).constData(), ZIP_RDONLY, &error);
    QVERIFY(z);
    const auto entry = [&output](const char* name) { return fixtures::zipEntry(output, name); };
    // The media type first, stored as it is.
    zip_stat_t first;
    // The ODF package rules require mimetype as the first entry, stored uncompressed.
    QVERIFY(zip_stat_index(z, 0, 0, &first) == 0);
    QCOMPARE(QByteArray(first.name), QByteArray("mimetype"));
    QCOMPARE(first.comp_method, zip_uint16_t(ZIP_CM_STORE));
    QCOMPARE(entry("mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
    QVERIFY(entry("styles.xml").contains("style:name=\"Heading_20_1\""));
    // content.xml is read through fixtures::zipEntry, which takes the file path rather than this
    // handle.
    const QString content = QString::fromUtf8(entry("content.xml"));
    zip_close(z);
    QVERIFY(content.contains(QStringLiteral("<text:table-of-content ")));
    // Its entries are there before the word processor updates them.
    const QString index =
        content.section(QStringLiteral("<text:index-body>"), 1).section(QStringLiteral("</text:index-body>"), 0, 0);
    QVERIFY2(index.contains(QStringLiteral("<text:p text:style-name=\"Contents_20_1\">Rivers</text:p>"))
                 && index.contains(QStringLiteral("<text:p text:style-name=\"Contents_20_2\">Danube</text:p>"))
                 && index.contains(QStringLiteral("<text:p text:style-name=\"Contents_20_1\">Ωμέγα</text:p>")),
             qPrintable(index));
    QVERIFY(content.contains(
        QStringLiteral("<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Ωμέγα</text:h>")));
    // Danube sorts before Rhine in the contents, so the citation after its text is footnote 1.
    QVERIFY(
        content.contains(QStringLiteral("Blue &lt; &amp; &gt; [link] *star* 1. not a list<text:note text:id=\"ftn1\" "
                                        "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>")));
    // Four notes: the citations of Danube, Rhine and the Greek Note, plus the Note marked as a
    // footnote.
    QCOMPARE(content.count(QStringLiteral("<text:note ")), 4);
    QVERIFY(content.contains(QStringLiteral("A footnote about the ")));
    // Hex c8 is 200, the red component from the Rhine Note's colour table.
    QVERIFY(content.contains(QStringLiteral("fo:color=\"#c80000\"")));
    QVERIFY(content.contains(QStringLiteral("<text:p text:style-name=\"Bibliography\">Smith, Ann. “On rivers.” ")));
    QVERIFY(!content.contains(QStringLiteral("Never")));
}

// Read back by pandoc, the Word draft holds what the ODT draft holds: the same text,
// headings, contents, footnotes and formatting.
void TestExports::wordDraft_readsAsTheOdtDraft()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    const QString project = draftProject(dir.path());
    QStringList read;
    for (const QString& kind : {QStringLiteral("essay-odt"), QStringLiteral("essay-docx")}) {
        // mid(6) drops "essay-", so the outputs are Entwurf.odt and Entwurf.docx.
        const QString output = dir.filePath(QStringLiteral("Entwurf.") + kind.mid(6));
        QCOMPARE(exportFile(kind, project, output).status, 0);
        const Run markdown = child::run(
            pandoc, {output, QStringLiteral("-t"), QStringLiteral("markdown"), QStringLiteral("--wrap=none")});
        QVERIFY2(markdown.status == 0, qPrintable(markdown.err));
        read << markdown.out;
    }
    // pandoc makes the Word draft's title its metadata and keeps its contents, where it
    // passes over the ODT draft's contents: the essay itself is compared.
    const auto essay = [](const QString& text) { return text.mid(text.indexOf(QStringLiteral("\n# Rivers"))); };
    // pandoc's ODT reader makes an underline emphasis; its Word reader keeps it.
    QCOMPARE(essay(read[1]).replace(QStringLiteral("[Rhine]{.underline}"), QStringLiteral("*Rhine*")), essay(read[0]));
    QVERIFY(read[1].startsWith(QStringLiteral("Table of Contents\n\nRivers\n\nDanube\n\nRhine\n\nΩμέγα\n")));
    // The footnote marker [^4] shows that all four footnotes survived.
    for (const char* part :
         {"# Ωμέγα", "**bold**", "*italic*", "~~struck~~", "[^4]", "Blue \\< & \\> \\[link\\] \\*star\\*"})
        QVERIFY2(read[1].contains(QString::fromUtf8(part)), part);
}

void TestExports::draftProgress_reachesItsEnd()
{
    QTemporaryDir dir;
    const jet::Database project = fixtures::open(draftProject(dir.path()));
    QBuffer sink;
    QVERIFY(sink.open(QIODevice::WriteOnly));
    QList<std::pair<qint64, qint64>> seen;
    // The draftProject has four Notes, so progress runs from (0, 4) to (4, 4).
    QVERIFY(exporter::WriteDraftTo(project, QStringLiteral("T"), exporter::DraftFormat::Markdown, sink,
                                   [&seen](qint64 done, qint64 all) {
                                       seen.append({done, all});
                                   }));
    using Count = std::pair<qint64, qint64>;
    QCOMPARE(seen.first(), Count(0, 4));
    QCOMPARE(seen.last(), Count(4, 4));
}

void TestExports::cancelledExport_leavesTheOldFile_data()
{
    QTest::addColumn<exporter::Format>("format");
    // total is the "all" value each format reports in its progress callbacks.
    QTest::addColumn<qint64>("total"); // rows the progress counts
    QTest::newRow("essay as text") << exporter::Format::EssayText << qint64(8);
    QTest::newRow("outline as HTML") << exporter::Format::OutlineHtml << qint64(4);
    QTest::newRow("draft as RTF") << exporter::Format::EssayRtf << qint64(4);
    QTest::newRow("draft as ODT") << exporter::Format::EssayOdt << qint64(4);
    QTest::newRow("draft as Word") << exporter::Format::EssayDocx << qint64(4);
}

// Stopped even at its last count, an export replaces nothing and leaves no part file;
// let run, its progress reaches the end.
void TestExports::cancelledExport_leavesTheOldFile()
{
    QFETCH(exporter::Format, format);
    QFETCH(qint64, total);
    QTemporaryDir dir;
    const jet::Database project = fixtures::open(draftProject(dir.path()));
    const exporter::Essay essay = exporter::OpenEssay(project, QStringLiteral("T"));
    const QString output = dir.filePath(QStringLiteral("essay") + exporter::FileExtension(format));
    // Placeholder contents that must survive a cancelled export unchanged.
    fixtures::writeFile(output, "the old essay");
    struct Stop {};
    // Throwing at done == all cancels at the last possible moment. The old file must still be
    // untouched, which shows the output is replaced only after the callback returns.
    QVERIFY_THROWS_EXCEPTION(Stop,
                             exporter::WriteEssay(essay, format, output, QDateTime(), [](qint64 done, qint64 all) {
                                 if (done == all)
                                     throw Stop{};
                             }));
    QCOMPARE(bytesOf(output), QByteArray("the old essay"));
    // Hidden files are included, so a leftover temporary file named like essay* would also show up
    // here.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("essay*")}, QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(output).fileName()});

    QList<std::pair<qint64, qint64>> seen;
    // Run again without cancelling: this time the progress must span the whole count and the file
    // must be replaced.
    exporter::WriteEssay(essay, format, output, QDateTime(), [&seen](qint64 done, qint64 all) {
        seen.append({done, all});
    });
    using Count = std::pair<qint64, qint64>;
    QCOMPARE(seen.first(), Count(0, total));
    QCOMPARE(seen.last(), Count(total, total));
    QVERIFY(bytesOf(output) != "the old essay");
}

void TestExports::olderProject_writesRichTextAndWarnsOnce()
{
    QTemporaryDir dir;
    const QString project = fixtures::olderProject(dir.path());
    const jet::Database d = fixtures::open(project);
    fixtures::addTitleRow(d, QStringLiteral("Old"));
    // Two Notes in the same Heading, each holding raw RTF.
    for (const char* key : {"one", "two"})
        d.execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\", Note) VALUES ('H', ?, '{\\rtf1 \\b bold\\b0}')"),
                  {QString::fromLatin1(key)});
    const QString output = dir.filePath(QStringLiteral("old.txt"));
    const Run r = exportFile(QStringLiteral("essay-text"), project, output);
    QCOMPARE(r.status, 0);
    // The older-version warning goes to standard error exactly once, even though two Notes are
    // exported.
    QCOMPARE(r.err.count(QStringLiteral("This database was created in a previous version of Thesaro.")), 1);
    // Text from the older project is written as the raw RTF, with each Note followed by CRLF.
    QCOMPARE(bytesOf(output).count("{\\rtf1 \\b bold\\b0}\r\n"), 2);
}

void TestExports::unopenableProject_writesNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("err");
    // An empty content means no file is created, so opening fails with error 3044.
    QTest::newRow("missing") << QByteArray() << "Error 3044.";
    QTest::newRow("not a project") << QByteArray("plain words\n").repeated(50)
                                   << "This file is not a Thesaro ME database or is corrupt.";
}

void TestExports::unopenableProject_writesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p.tdb"));
    if (!content.isEmpty())
        fixtures::writeFile(project, content);
    // Each export kind must fail in the same way and leave no output file.
    for (const char* kind : {"essay-text", "essay-html", "outline-text", "outline-html"}) {
        const Run r = exportFile(QString::fromLatin1(kind), project, dir.filePath(QStringLiteral("out")));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out"))));
    }
}

void TestExports::headingsDifferingInCase_areOneSection_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("section"); // how a section starts
    QTest::addColumn<int>("count");          // in the table of contents and the body
    // Text output has the heading once in the contents and once in the body; HTML has it once.
    QTest::newRow("essay, text") << int(exporter::Format::EssayText) << QByteArray("\r\nEssay\r\n") << 2;
    QTest::newRow("essay, HTML") << int(exporter::Format::EssayHtml) << QByteArray("<h2><a name=\"Essay\">") << 1;
    QTest::newRow("outline, HTML") << int(exporter::Format::OutlineHtml) << QByteArray("<h2>Essay</h2>") << 1;
}

void TestExports::headingsDifferingInCase_areOneSection()
{
    QFETCH(int, format);
    QFETCH(QByteArray, section);
    QFETCH(int, count);
    exporter::Essay essay;
    essay.title = QStringLiteral("T");
    // Calls the visitor for four rows whose Headings differ only in case. They must be grouped
    // under the first spelling, "Essay", and the other spellings must never appear.
    essay.rows = [](bool, const exporter::EssayRowVisitor& visit) {
        for (const auto& [slot, key] : {std::pair{"Essay", "a"}, {"essay", "b"}, {"Essay", "c"}, {"ESSAY", "d"}})
            visit({QByteArrayView(slot), QByteArrayView(key), {}, {}, {}, {}, QByteArrayView("text")});
    };
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(exporter::WriteEssayTo(essay, exporter::Format(format), out, QDateTime::currentDateTime()));
    QCOMPARE(out.data().count(section), count);
    QVERIFY(!out.data().contains("essay\r\n") && !out.data().contains(">essay<") && !out.data().contains("ESSAY"));
}

void TestExports::lockedProject_isInUseAndWritesNothing()
{
    QTemporaryDir dir;
    const QString project = goldenProject(dir.path());
    const QString output = fixtures::writeFile(dir.filePath(QStringLiteral("essay.txt")), "the essay of yesterday");
    const jet::Database other = fixtures::open(project);
    // A second connection holds an exclusive transaction, so the export finds the project locked.
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    const Run r = exportFile(QStringLiteral("essay-text"), project, output);
    other.execute(QStringLiteral("ROLLBACK"));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith(project + QStringLiteral(" is in use: another program holds it locked")),
             qPrintable(r.err));
    QCOMPARE(bytesOf(output), QByteArray("the essay of yesterday"));
    // Only the project and the untouched old output remain, with no leftover temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestExports::menuCommand_writesOpensOrCancels()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // Records the URLs the program asks the desktop to open instead of opening them.
    RecordingDesktop desktop(dir.filePath(QStringLiteral("p.pdf")));
    app::MDIForm1 main;
    db::programState().reset();
    db::programState().setProjectPath(goldenProject(dir.path()));
    db::programState().stDBTitle = QStringLiteral("Golden <Essay> & \"Quotes\"");

    // No answer is queued, so the save dialog is cancelled and nothing is written or opened.
    main.menuItem(QStringLiteral("mnuPrintEssayHTML"))->trigger(); // cancelled
    QCOMPARE(dialogs.last().kind, QStringLiteral("save"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(desktop.opened.isEmpty());

    // The answer has no extension; the export adds .htm.
    const QString output = dir.filePath(QStringLiteral("My essay"));
    dialogs.answers << output;
    main.menuItem(QStringLiteral("mnuPrintEssayHTML"))->trigger();
    QCOMPARE(desktop.opened, QStringList{QUrl::fromLocalFile(output + QStringLiteral(".htm")).toString()});
    QCOMPARE(masked(bytesOf(output + QStringLiteral(".htm"))), bytesOf(QStringLiteral(THESARO_GOLDEN "/essay.htm")));
    QCOMPARE(main.statusBar1()->panelText(1),
             QStringLiteral("Written to My essay.htm in ") + QDir::toNativeSeparators(dir.path()));

    // Options › Open Files When Written, off: written, not opened; on, with no program for
    // the file: the status bar says so.
    main.menuItem(QStringLiteral("mnuOpenWritten"))->setChecked(false);
    // With Open Files When Written off, the file is written but the count of opened files stays at
    // one.
    dialogs.answers << output;
    main.menuItem(QStringLiteral("mnuPrintEssayHTML"))->trigger();
    QCOMPARE(desktop.opened.size(), 1);
    main.menuItem(QStringLiteral("mnuOpenWritten"))->setChecked(true);
    // The desktop now reports that no program could open the file. The open attempt is still
    // recorded, and the status bar reports the failure.
    desktop.opens = false;
    dialogs.answers << output;
    main.menuItem(QStringLiteral("mnuPrintEssayHTML"))->trigger();
    QCOMPARE(desktop.opened.size(), 2);
    QVERIFY2(main.statusBar1()->panelText(1).endsWith(QStringLiteral("; no program on this computer opens it")),
             qPrintable(main.statusBar1()->panelText(1)));
}

// File › Draft Settings... shows the open project's settings and keeps what OK confirms,
// nothing that Cancel leaves.
void TestExports::draftSettings_keptInTheProjectOnOkOnly()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    app::MDIForm1 main;
    db::programState().reset();
    const QString project = goldenProject(dir.path());
    db::programState().setProjectPath(project);
    // Runs when the modal dialog is shown. The dialog must first show the defaults; index 1
    // chooses Letter and index 2 a line spacing of 2, as expected below.
    dialogs.onModal = [](QDialog& d) {
        auto& window = dynamic_cast<app::frmDraftSettings&>(d);
        QCOMPARE(window.settings(), exporter::DraftSettings());
        window.cboPageSize->setCurrentIndex(1);
        window.cboLineSpacing->setCurrentIndex(2);
        window.chkContents->setChecked(false);
        window.cmdOK->click();
    };
    main.menuItem(QStringLiteral("mnuDraftSettings"))->trigger();
    exporter::DraftSettings expected;
    expected.page = exporter::PageSize::Letter;
    expected.lineSpacing = 2;
    expected.contents = false;
    QCOMPARE(exporter::ReadDraftSettings(fixtures::open(project)), expected);
    // The dialog must now show the saved settings. The margin change is then discarded by Cancel.
    dialogs.onModal = [&expected](QDialog& d) {
        auto& window = dynamic_cast<app::frmDraftSettings&>(d);
        QCOMPARE(window.settings(), expected);
        window.spnMargins->setValue(4);
        window.cmdCancel->click();
    };
    main.menuItem(QStringLiteral("mnuDraftSettings"))->trigger();
    QCOMPARE(exporter::ReadDraftSettings(fixtures::open(project)), expected);
}

// The Compile window lists the Headings checked: all checked compile the whole essay;
// some, those alone; none, nothing, with a word why.
void TestExports::compileWindow_compilesTheHeadingsChecked()
{
    ScriptedDialogs dialogs;
    // With all three Headings checked, onlyHeadings is empty, which means the whole essay.
    app::frmCompile window(nullptr, {QStringLiteral("Rivers"), QStringLiteral("Ωμέγα"), QStringLiteral("Lakes")});
    QCOMPARE(window.lstHeadings->count(), 3);
    QCOMPARE(window.options().onlyHeadings, QStringList());
    // Unchecking Ωμέγα leaves the other two listed, in list order.
    window.lstHeadings->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(window.options().onlyHeadings, (QStringList{QStringLiteral("Rivers"), QStringLiteral("Lakes")}));
    for (int row : {0, 2})
        window.lstHeadings->item(row)->setCheckState(Qt::Unchecked);
    window.cmdCompile->click();
    // With nothing checked, Compile shows a message and the dialog is not accepted.
    QCOMPARE(dialogs.last().text, QStringLiteral("Check at least one Heading to compile."));
    QVERIFY(window.result() != QDialog::Accepted);
}

// Whatever a paragraph starts with, pandoc reads the Markdown draft's paragraph as
// that paragraph: no code block, list or definition, and its footnote kept.
void TestExports::markdownDraft_paragraphsComeBackAsParagraphs()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    const QString path = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("Starts"));
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES ('S', 'Smith, Ann', 'Waters')"));
    // Each line starts the way Markdown could read as an indented code block, a list item, a
    // definition or a heading underline. The Markdown draft must keep every one as an ordinary
    // paragraph.
    const QStringList starts{"Tabbed start", "Four blanks", "(1) one",  "a. letter", "i. roman",
                             "B.  capital",  ": colon",     "1) paren", "- dash",    "E = mc2 squared"};
    d.execute(
        QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, Footnote, Note) "
                       "VALUES ('2026-01-02', 'H', 'K', 'S', '1', 0, ?)"),
        {QStringLiteral(
            "{\\rtf1\\ansi \\tab Tabbed start\\par     Four blanks\\par (1) one\\par a. letter\\par i. roman\\par "
            "B.  capital\\par : colon\\par 1) paren\\par - dash\\par E = mc{\\super 2} squared\\par}")});
    const QString output = dir.filePath(QStringLiteral("draft.md"));
    QCOMPARE(exportFile(QStringLiteral("essay-md"), path, output).status, 0);
    const Run json = child::run(pandoc, {QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"),
                                         QStringLiteral("json"), output});
    QVERIFY2(json.status == 0, qPrintable(json.err));
    const QJsonArray blocks = QJsonDocument::fromJson(json.out.toUtf8())[QStringLiteral("blocks")].toArray();
    QStringList kinds, paragraphs;
    int notes = 0, superscripts = 0;
    // The plain text of pandoc's inlines, counting the footnotes and superscripts met.
    std::function<QString(const QJsonArray&)> text = [&](const QJsonArray& inlines) {
        QString out;
        for (const QJsonValue& i : inlines) {
            const QString t = i[QStringLiteral("t")].toString();
            if (t == QLatin1String("Str"))
                out += i[QStringLiteral("c")].toString();
            else if (t == QLatin1String("Space") || t == QLatin1String("SoftBreak"))
                out += QLatin1Char(' ');
            else if (t == QLatin1String("Note"))
                ++notes;
            else if (t == QLatin1String("Superscript")) {
                ++superscripts;
                out += text(i[QStringLiteral("c")].toArray());
            }
        }
        return out;
    };
    for (const QJsonValue& b : blocks) {
        kinds << b[QStringLiteral("t")].toString();
        if (kinds.last() == QLatin1String("Para"))
            paragraphs << text(b[QStringLiteral("c")].toArray());
    }
    // None of these block kinds may appear anywhere in what pandoc read.
    QCOMPARE(kinds.filter(QRegularExpression(QStringLiteral("^(CodeBlock|OrderedList|BulletList|DefinitionList)$"))),
             QStringList());
    QStringList expected; // Markdown keeps no run of blanks
    for (const QString& start : starts)
        expected << start.simplified();
    // Only the first ten paragraphs are compared; anything after them, such as the works cited, is
    // ignored.
    QCOMPARE(paragraphs.mid(0, starts.size()), expected);
    // The single footnote is the citation of source S.
    QCOMPARE(notes, 1);
    QCOMPARE(superscripts, 1);
}

void TestExports::footnoteBeforeAnyText_isAFootnoteOfItsHeading()
{
    QTemporaryDir dir;
    const QString path = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("First"));
    // "A aside" sorts before "B body", so the footnote Note comes before any text in its Heading.
    d.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", Footnote, Note) VALUES "
                             "('2026-01-02', 'Rivers', 'A aside', -1, '{\\rtf1\\ansi Aside first.}'), "
                             "('2026-01-02', 'Rivers', 'B body', 0, '{\\rtf1\\ansi The body.}')"));
    const QString md = dir.filePath(QStringLiteral("d.md")), rtf = dir.filePath(QStringLiteral("d.rtf"));
    QCOMPARE(exportFile(QStringLiteral("essay-md"), path, md).status, 0);
    QCOMPARE(exportFile(QStringLiteral("essay-rtf"), path, rtf).status, 0);
    const QString markdown = QString::fromUtf8(bytesOf(md));
    // The footnote attaches to the Heading line, and its Key is not written.
    QVERIFY2(markdown.contains(QStringLiteral("# Rivers[^1]\n\n[^1]: Aside first.")), qPrintable(markdown));
    QVERIFY(!markdown.contains(QStringLiteral("A aside")));
    // In RTF, the footnote group follows the Heading text directly.
    QVERIFY(bytesOf(rtf).contains("Rivers}{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} "));
}

// A Note too long to read ahead whole is written a piece at a time: its paragraphs come
// out as one Note's, with its citation after its last and a footnote Note attached there.
void TestExports::longNote_writtenInPiecesAsItReads()
{
    QTemporaryDir dir;
    const QString path = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(path);
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES ('Smith', 'Smith, Ann', 'Rivers')"));
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    // Each paragraph is about 20 bytes of RTF, so 120000 of them make over two megabytes.
    constexpr int kParagraphs = 120000; // past a megabyte of RTF
    for (int i = 0; i < kParagraphs; ++i)
        rtf += QStringLiteral("p%1 {\\b \\u955?}\\par ").arg(i);
    rtf += QLatin1Char('}');
    d.execute(QStringLiteral(
                  "INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, Footnote, Note) VALUES "
                  "('2026-01-02', 'Rivers', 'A long', 'Smith', '3', 0, ?), "
                  "('2026-01-02', 'Rivers', 'B aside', NULL, NULL, -1, '{\\rtf1\\ansi Aside.}')"),
              {rtf});
    const QString md = dir.filePath(QStringLiteral("d.md"));
    QCOMPARE(exportFile(QStringLiteral("essay-md"), path, md).status, 0);
    const QString markdown = QString::fromUtf8(bytesOf(md));
    QCOMPARE(markdown.count(QStringLiteral(" **λ**")), kParagraphs);
    QVERIFY(markdown.contains(QStringLiteral("## A long\n\np0 **λ**\n\np1 **λ**")));
    // Paragraphs p4095, p4096 and p4097 must follow each other in order with nothing between them.
    QVERIFY(markdown.contains(QStringLiteral("p4095 **λ**\n\np4096 **λ**\n\np4097")));
    // The citation (short form, with page 3) and then the footnote Note come only after the last
    // paragraph, numbered in that order.
    QVERIFY2(
        markdown.contains(QStringLiteral("p119999 **λ**[^1][^2]\n\n[^1]: Ann Smith, *Rivers*, 3.\n\n[^2]: Aside.")),
        qPrintable(markdown.right(300)));
}

// Runs the tests with a full application, which the window and dialog tests need.
QTEST_MAIN(TestExports)
#include "tst_exports.moc"
