/*
 * Checks that a project's draft settings are stored in the project and change every draft format.
 * schoolPage gives a settings value with nearly every field moved off its default. project builds
 * a one-Note project whose Note cites a source. draftText renders a draft into memory and flattens
 * an ODT or Word package into one searchable text. The first test round-trips settings through
 * WriteDraftSettings and ReadDraftSettings. The second writes one draft with the defaults, one
 * with schoolPage and one with keepNoteFonts, and looks for each format's markers in the output.
 */
#include "export/draft.h"
#include "export/draftsettings.h"
#include "fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every setting away from its default.
exporter::DraftSettings schoolPage()
{
    // keepNoteFonts is not set here; only the last step of the layout test turns it on. Every
    // field set here must survive the round trip that QCOMPARE checks.
    exporter::DraftSettings s;
    s.bodyFont = QStringLiteral("Liberation Serif");
    // Both RTF and Word count font size in half-points, so 11 points is expected as \fs22 and as
    // w:sz 22.
    s.bodyPoints = 11;
    s.lineSpacing = 1.5;
    // One centimetre is 567 twips, which gives the \fi567 and w:firstLine 567 that the set rows
    // expect.
    s.firstLineIndentCm = 1;
    // US Letter is 12240 by 15840 twips, against A4's 11906 by 16838 in the default rows; ODT
    // shows it as 21.59cm wide.
    s.page = exporter::PageSize::Letter;
    // 3 cm times 567 gives 1701 twips, expected as margl1701 and w:left 1701, and as 3.00cm in
    // ODT.
    s.marginCm = 3;
    // Turning off page numbers, contents and the works-cited break removes markers that the gone
    // list in the layout test requires to be absent.
    s.pageNumbers = false;
    s.titlePage = true;
    s.contents = false;
    s.worksCitedOnNewPage = false;
    return s;
}

// A project with a Note in the editor's screen font (Arial, 10 points), cited.
QString project(const QString& folder)
{
    const QString path = fixtures::newProject(folder);
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("Essay"));
    d.execute(
        QStringLiteral("INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES ('S', 'Sm, A', 'T')"));
    // The Note's RTF sets Arial at \fs20 (10 points) and has one bold run. Drafts must replace
    // that font unless keepNoteFonts is on. Its 2026 date must not reach the draft.
    d.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, Footnote, "
                             "Note, TextNote) VALUES ('2026-01-02', 'Rivers', 'Rhine', 'S', '3', 0, ?, 'x')"),
              {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Wide {\\b water}.\\par}")});
    return path;
}

// The draft, and for a zipped one its parts, as one text.
QString draftText(const QString& path, exporter::DraftFormat format)
{
    // The draft goes into a memory buffer. A failed WriteDraftTo gives an empty text, so every
    // contains check in the caller then fails.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    if (!exporter::WriteDraftTo(fixtures::open(path), QStringLiteral("Essay"), format, sink))
        return {};
    // RTF and Markdown drafts are already text and are returned as they are.
    if (format != exporter::DraftFormat::Odt && format != exporter::DraftFormat::Docx)
        return QString::fromUtf8(sink.data());
    // The package bytes are written to a file next to the project, because fixtures::zipEntry
    // reads an archive from a path.
    const QString zipped = path + QStringLiteral(".zip");
    QFile f(zipped);
    f.open(QIODevice::WriteOnly);
    f.write(sink.data());
    f.close();
    QByteArray parts;
    // The loop tries both ODT part names and Word part names on either package, so one loop serves
    // both formats.
    for (const char* part : {"styles.xml", "content.xml", "word/styles.xml", "word/document.xml"})
        parts += fixtures::zipEntry(zipped, part);
    return QString::fromUtf8(parts);
}

} // namespace

// Qt Test class whose private slots run in declared order. The _data slot feeds one row per draft
// format to drafts_layTheirPagesOutAsSet.
class TestDraftSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settings_keptInTheProject();
    void drafts_layTheirPagesOutAsSet_data();
    void drafts_layTheirPagesOutAsSet();
};

// Kept in the project; values no page could hold (a hand-edited or damaged setting) fall
// back to the defaults one by one.
void TestDraftSettings::settings_keptInTheProject()
{
    QTemporaryDir dir;
    const jet::Database d = fixtures::open(fixtures::newProject(dir.path()));
    // A new project has no stored settings yet, so reading them must give exactly a
    // default-constructed value.
    QCOMPARE(exporter::ReadDraftSettings(d), exporter::DraftSettings());
    exporter::WriteDraftSettings(d, schoolPage());
    QCOMPARE(exporter::ReadDraftSettings(d), schoolPage());
    // The stored JSON is replaced by one with a valid titlePage and three invalid fields: 900
    // points, a text margin and a numeric font. Keys that are missing or invalid each fall back to
    // their default, so only titlePage differs from the defaults.
    d.execute(QStringLiteral("UPDATE tblProjectSettings SET Value = "
                             "'{\"bodyPoints\": 900, \"marginCm\": \"wide\", \"titlePage\": true, \"bodyFont\": 3}'"));
    exporter::DraftSettings expected;
    expected.titlePage = true;
    QCOMPARE(exporter::ReadDraftSettings(d), expected);
}

void TestDraftSettings::drafts_layTheirPagesOutAsSet_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("defaults"); // what the draft holds with the defaults
    QTest::addColumn<QStringList>("set");      // and with every setting changed
    // RTF defaults: Times New Roman, A4 paper with a 1417-twip (2.5 cm) margin, a centred 12-point
    // page-number footer, single spacing with no indent, the Note text in 12 points, a TOC field,
    // and a page break before a styled paragraph.
    QTest::newRow("RTF") << int(exporter::DraftFormat::Rtf)
                         << QStringList{"{\\f0\\fnil Times New Roman;}",
                                        "\\paperw11906\\paperh16838\\margl1417",
                                        "{\\footer\\pard\\qc\\fs24\\chpgn\\par}",
                                        "\\sl240\\slmult1\\fi0",
                                        "{\\f0\\fs24 Wide }",
                                        "TOC \\\\o",
                                        "\\page\n\\pard\\s1"}
                         << QStringList{"{\\f0\\fnil Liberation Serif;}", "\\paperw12240\\paperh15840\\margl1701",
                                        "\\titlepg", "\\sl360\\slmult1\\fi567", "{\\f0\\fs22 Wide }"};
    // The ODT markers are split between styles.xml and content.xml, which draftText has already
    // joined.
    QTest::newRow("OpenDocument") << int(exporter::DraftFormat::Odt)
                                  << QStringList{"style:name=\"Times New Roman\"", "fo:font-size=\"12pt\"",
                                                 "fo:page-width=\"21.00cm\"",      "<text:page-number",
                                                 "<text:table-of-content ",        "fo:break-before=\"page\"",
                                                 "fo:line-height=\"100%\"",        ">Wide <text:span"}
                                  << QStringList{"style:name=\"Liberation Serif\"",
                                                 "fo:font-size=\"11pt\"",
                                                 "fo:page-width=\"21.59cm\"",
                                                 "fo:margin-left=\"3.00cm\"",
                                                 "fo:line-height=\"150%\" fo:text-indent=\"1.00cm\"",
                                                 "style:master-page-name=\"First_20_Page\"",
                                                 "fo:break-before=\"auto\""};
    // Word defaults: w:sz 24 is 12 points, the A4 page size is in twips, and there is a footer
    // reference, a TOC field and a page break before the works cited.
    QTest::newRow("Word") << int(exporter::DraftFormat::Docx)
                          << QStringList{"w:ascii=\"Times New Roman\"",
                                         "<w:sz w:val=\"24\"/>",
                                         "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>",
                                         "<w:footerReference",
                                         "TOC \\o",
                                         "<w:pageBreakBefore/>",
                                         "<w:t xml:space=\"preserve\">Wide </w:t>"}
                          << QStringList{"w:ascii=\"Liberation Serif\"",
                                         "<w:sz w:val=\"22\"/>",
                                         "<w:spacing w:line=\"360\" w:lineRule=\"auto\"/>",
                                         "<w:ind w:firstLine=\"567\"/>",
                                         "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>",
                                         "w:left=\"1701\"",
                                         "<w:titlePg/>"};
    // Markdown carries the layout as metadata keys in its header rather than as formatting.
    QTest::newRow("Markdown")
        << int(exporter::DraftFormat::Markdown)
        << QStringList{"mainfont: 'Times New Roman'", "fontsize: 12pt", "papersize: a4"}
        << QStringList{"mainfont: 'Liberation Serif'", "fontsize: 11pt", "linestretch: 1.5", "papersize: letter",
                       "geometry: margin=3cm",         "indent: true",   "pagestyle: empty"};
}

// The body font and size replace the editor's screen font in every Note (its bold kept);
// the page, its numbers, the title page, the contents and the works cited's page break
// come and go with the settings; "keep the Notes' own fonts" writes Arial at 10 points.
void TestDraftSettings::drafts_layTheirPagesOutAsSet()
{
    QFETCH(int, format);
    QFETCH(QStringList, defaults);
    QFETCH(QStringList, set);
    QTemporaryDir dir;
    const QString path = project(dir.path());
    // Each call reopens the project, so each draft sees the settings written just before it.
    const auto draft = [&] { return draftText(path, exporter::DraftFormat(format)); };

    const QString plain = draft();
    for (const QString& expected : defaults)
        QVERIFY2(plain.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + plain));
    // With the defaults, the body font replaces the Note's own Arial.
    QVERIFY2(!plain.contains(QStringLiteral("Arial")), qPrintable(plain));
    // The Note is dated 2026-01-02, so any 2026 in the draft would be that date.
    QVERIFY(!plain.contains(QStringLiteral("2026"))); // no time of writing

    // The settings are written through a separate connection that is then dropped, before the next
    // draft reads them.
    exporter::WriteDraftSettings(fixtures::open(path), schoolPage());
    const QString changed = draft();
    for (const QString& expected : set)
        QVERIFY2(changed.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + changed));
    // These markers belong to page numbers, contents and the works-cited page break, all turned
    // off by schoolPage. Each format holds only its own, so the others pass for every row.
    for (const QString& gone :
         {QStringLiteral("TOC \\"), QStringLiteral("<text:table-of-content "), QStringLiteral("<text:page-number"),
          QStringLiteral("\\chpgn"), QStringLiteral("<w:footerReference"), QStringLiteral("<w:pageBreakBefore/>")})
        QVERIFY2(!changed.contains(gone), qPrintable(gone));

    // keep is otherwise default, so only keepNoteFonts differs. The Arial check is not made for
    // Markdown.
    exporter::DraftSettings keep;
    keep.keepNoteFonts = true;
    exporter::WriteDraftSettings(fixtures::open(path), keep);
    if (format != int(exporter::DraftFormat::Markdown))
        QVERIFY2(draft().contains(QStringLiteral("Arial")), qPrintable(draft()));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestDraftSettings)
#include "tst_draftsettings.moc"
