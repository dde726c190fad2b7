/*
 * Tests the export's citation forms and the citations typed in Note text. FullCitation,
 * ShortCitation and BibliographyEntry turn a source's fields into a full note, a short note and a
 * bibliography entry, and Citations collects what a project cites for its bibliography. Two tests
 * compare these forms word for word with what pandoc's citeproc writes in a Chicago CSL style;
 * they skip when pandoc or the style file is missing. FindCitations and CitationOf are checked
 * against how pandoc reads bracketed and in-text citations, and CountWords against them. Each
 * draft format is compared with a document the program compiles with the same style.
 */
#include "childprocess.h"
#include "db/wordcount.h"
#include "export/citations.h"
#include "fixtures.h"
#include "platform/richtext/citationsyntax.h"
#include "sources/sourcefiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using exporter::Source;
using exporter::Spans;

namespace {

// Italics shown as *…*, to compare whole citations at a glance.
QString flat(const Spans& spans)
{
    // Spans are joined in order with each italic span wrapped in asterisks, so *Waters* means the
    // title was set in italics.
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
    void chicagoForms_matchPandocCiteproc();
    void worksCited_sortAWorkWithoutAuthorByItsTitleOrShortName();
    void citationsInText_asPandocReadsThem_data();
    void citationsInText_asPandocReadsThem();
    void citationInText_countsAsOneWord();
    void citationsInText_draftsFootnoteThemAsCiteprocDoes_data();
    void citationsInText_draftsFootnoteThemAsCiteprocDoes();
};

void TestCitations::forms_leaveNoStrayPunctuation_data()
{
    QTest::addColumn<QStringList>(
        "fields"); // short name, author, editor, compiler, translator, article, title, volumes, place, publisher, year
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("entry");
    QTest::newRow("everything")
        << QStringList{"S",      "Smith, Ann", "",       "",    "Bob Jones", "On rivers",
                       "Waters", "2 vols.",    "Zürich", "Pub", "2001"}
        << "12"
        << "Ann Smith, “On rivers,” *Waters*, trans. Bob Jones, 2 vols. (Zürich: Pub, 2001), 12."
        << "Smith, “On rivers,” 12."
        << "Smith, Ann. “On rivers.” *Waters*. Translated by Bob Jones. 2 vols. Zürich: Pub, 2001.";
    // The remaining fields are empty, so the short name alone makes every form.
    QTest::newRow("only a short name") << QStringList{"Bare"} << "3"
                                       << "Bare, 3."
                                       << "Bare, 3."
                                       << "Bare.";
    // An author typed given name first is inverted for the short form and the entry, but left as
    // typed in the full note.
    QTest::newRow("no pages, the name typed given name first")
        << QStringList{"S", "Ann Smith", "", "", "", "", "Waters"} << ""
        << "Ann Smith, *Waters*."
        << "Smith, *Waters*."
        << "Smith, Ann. *Waters*.";
    // The short title keeps the first four words, Collected Papers on Many, and the short form
    // drops the editor's role and the year.
    QTest::newRow("an editor, a year only, a long title")
        << QStringList{"S", "", "Eve Editor", "", "", "", "Collected Papers on Many Things", "", "", "", "1999"}
        << "4-5"
        << "Eve Editor, ed., *Collected Papers on Many Things* (1999), 4-5."
        << "Editor, *Collected Papers on Many*, 4-5."
        << "Editor, Eve, ed. *Collected Papers on Many Things*. 1999.";
    QTest::newRow("an article only, a place only")
        << QStringList{"S", "", "", "Cy Comp", "", "A note", "", "", "Oslo"} << ""
        << "Cy Comp, comp., “A note” (Oslo)."
        << "Comp, “A note.”"
        << "Comp, Cy, comp. “A note.” Oslo.";
    // Four words would end on "from", so the cut drops that small word and keeps How Essays Grow.
    QTest::newRow("a cut ending in a small word")
        << QStringList{"S", "A. Writer", "", "", "", "How Essays Grow from Notes", "The Notebook"} << "2"
        << "A. Writer, “How Essays Grow from Notes,” *The Notebook*, 2."
        << "Writer, “How Essays Grow,” 2."
        << "Writer, A. “How Essays Grow from Notes.” *The Notebook*.";
    // The subtitle after the colon is left out of the short title, and only the first author is
    // inverted in the entry.
    QTest::newRow("two authors, a subtitle")
        << QStringList{"S", "Ann Smith and Bob Jones", "", "", "", "", "The Long Winter: A Story", "", "", "", "2010"}
        << "7"
        << "Ann Smith and Bob Jones, *The Long Winter: A Story* (2010), 7."
        << "Smith and Jones, *The Long Winter*, 7."
        << "Smith, Ann, and Bob Jones. *The Long Winter: A Story*. 2010.";
    // Authors may be separated by semicolons as well as by "and"; three are all named in every
    // form.
    QTest::newRow("three authors") << QStringList{"S", "Smith, Ann; Jones, Bob; Lee, Cy", "", "", "", "", "Deltas"}
                                   << ""
                                   << "Ann Smith, Bob Jones, and Cy Lee, *Deltas*."
                                   << "Smith, Jones, and Lee, *Deltas*."
                                   << "Smith, Ann, Bob Jones, and Cy Lee. *Deltas*.";
    // With four authors the notes name the first and add et al., while the entry still names all
    // four.
    QTest::newRow("four authors")
        << QStringList{"S", "Smith, Ann and Jones, Bob and Lee, Cy and Moe, Di", "", "", "", "", "Deltas"} << ""
        << "Ann Smith et al., *Deltas*."
        << "Smith et al., *Deltas*."
        << "Smith, Ann, Bob Jones, Cy Lee, and Di Moe. *Deltas*.";
    // Braces keep an institution's name whole and never inverted; the suffix loses its comma in
    // the notes and entry, and the short form keeps only the surname.
    QTest::newRow("an institution, a suffix")
        << QStringList{"S", "{World Health Organization} and Martin Luther King, Jr.", "", "", "", "", "Health"} << ""
        << "World Health Organization and Martin Luther King Jr., *Health*."
        << "World Health Organization and King, *Health*."
        << "World Health Organization and Martin Luther King Jr. *Health*.";
    QTest::newRow("two editors") << QStringList{"S", "", "Ed, Ann and Other, Bob", "", "", "", "Papers"} << ""
                                 << "Ann Ed and Bob Other, eds., *Papers*."
                                 << "Ed and Other, *Papers*."
                                 << "Ed, Ann, and Bob Other, eds. *Papers*.";
    // A mark already ending a title takes the place of the comma or period that would follow it:
    // "Flood?" gets no comma, and "U.S." gets no second period.
    QTest::newRow("no doubled marks") << QStringList{"S", "Smith, Ann", "", "", "", "Flood?", "U.S.", "", "", "", ""}
                                      << "3"
                                      << "Ann Smith, “Flood?” *U.S.*, 3."
                                      << "Smith, “Flood?” 3."
                                      << "Smith, Ann. “Flood?” *U.S.*";
}

void TestCitations::forms_leaveNoStrayPunctuation()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, pages);
    QFETCH(QString, full);
    QFETCH(QString, shortForm);
    QFETCH(QString, entry);
    // Rows give only their leading fields, so the rest are padded with empty strings; the twelfth
    // Source field is always empty here.
    while (fields.size() < 11)
        fields << QString();
    const Source s{fields[0], fields[1], fields[2], fields[3], fields[4],  fields[5],
                   fields[6], fields[7], fields[8], fields[9], fields[10], QString()};
    QCOMPARE(flat(exporter::FullCitation(s, pages)), full);
    QCOMPARE(flat(exporter::ShortCitation(s, pages)), shortForm);
    QCOMPARE(flat(exporter::BibliographyEntry(s)), entry);
}

// The words of a citation, in order, without the punctuation, italics and letter case
// in which the program and the Chicago CSL style may differ.
QStringList words(const QString& citation)
{
    // Case folding, then turning the listed marks into spaces, leaves only words. "Smith, Ann."
    // and "smith ann" both give smith, ann.
    QString t = citation.toCaseFolded();
    t.replace(QRegularExpression(QStringLiteral("[.,:;“”\"*()]")), QStringLiteral(" "));
    return t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The oracle: the same sources, written to BibTeX by the program, cited by pandoc's
// citation processor in the Chicago notes-and-bibliography style (full note, short
// note with a short title, bibliography), word for word and in the same order.
void TestCitations::chicagoForms_matchPandocCiteproc()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const QString csl = QStringLiteral(
        "/usr/share/citation-style-language/styles/chicago-fullnote-bibliography-short-title-subsequent.csl");
    if (pandoc.isEmpty() || !QFile::exists(csl))
        QSKIP("pandoc or the CSL styles are not installed (scripts/setup.sh installs them)");
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(project);
    // Each row is the VALUES list of one insert. Its first quoted text is the short name, which
    // also serves as the citation key.
    const QStringList rows{
        "'book2', 'Book', 'Smith, Ann and Bob Jones', NULL, NULL, NULL, 'The Long Winter: A Story of the Ice', "
        "'Zürich', 'Pub', '2010'",
        "'art', 'Journal article', 'Lee, Cy', NULL, NULL, 'On Rivers', 'Journal of Water', NULL, NULL, '2001'",
        "'corp', 'Book', '{World Health Organization}', NULL, NULL, NULL, 'Health Report', 'Geneva', 'WHO', '2020'",
        "'chap', 'Chapter in a book', 'King, Martin Luther, Jr.', 'Ed, Ann', NULL, 'A Letter', 'Collected Papers', "
        "'Boston', 'Beacon', '1963'",
        "'trans', 'Book', 'Tolstoy, Leo', NULL, 'Bob Translator', NULL, 'War', 'London', 'Penguin', '1999'",
        "'three', 'Book', 'Aa, Al; Bb, Bo; Cc, Cy', NULL, NULL, NULL, 'Three Hands', 'Oslo', 'Nor', '2005'",
        "'four', 'Book', 'Dd, Di and Ee, Ed and Ff, Fi and Gg, Gu', NULL, NULL, NULL, 'Many Hands', 'Rome', 'Ita', "
        "'2006'",
        "'edited', 'Book', NULL, 'Hh, Hal and Ii, Ivy', NULL, NULL, 'Collected Essays', 'Paris', 'Gal', '2007'",
    };
    for (const QString& row : rows)
        d.execute(QStringLiteral(
                      "INSERT INTO tblSources (SourceShortName, SourceType, Author, Editor, Translator, ArticleTitle, "
                      "SourceTitle, PlacePublished, Publisher, YearPublished) VALUES (%1)")
                      .arg(row));
    const QString bib = dir.filePath(QStringLiteral("sources.bib"));
    // The footnotes below cite each source by its short name, so the BibTeX written here must key
    // each entry by that name for pandoc to find it.
    sources::ExportSources(d, bib, sources::SourceFormat::BibTeX);

    // The program's forms: each source cited twice, then the bibliography.
    exporter::Citations citations(d);
    QStringList keys, ours, theirs;
    QString markdown = QStringLiteral("Text.");
    int n = 0;
    for (const QString& row : rows) {
        // The text between the first and second apostrophe, book2 for the first row.
        const QString key = row.section(QLatin1Char('\''), 1, 1);
        // Each source is cited twice, page 12 then 13, so the first citation takes the full form
        // and the second the short form, in both Citations and the style.
        for (const int page : {12, 13}) {
            ours << flat(citations.cite(key, QString::number(page)));
            // Each citation becomes its own footnote, numbered from 1, whose text is the pandoc
            // citation of the key and page.
            markdown += QStringLiteral("[^%1]").arg(++n);
            keys << QStringLiteral("[^%1]: [@%2, %3]").arg(n).arg(key).arg(page);
        }
    }
    QStringList bibliography;
    for (const Spans& entry : citations.bibliography())
        bibliography << flat(entry);

    const QString doc = dir.filePath(QStringLiteral("doc.md"));
    QFile f(doc);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The body text, then a blank line, then one footnote definition per line.
    f.write((markdown + QStringLiteral("\n\n") + keys.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    f.close();
    const child::Run cited = child::run(pandoc, {doc, QStringLiteral("--citeproc"), QStringLiteral("--bibliography"),
                                                 bib, QStringLiteral("--csl"), csl, QStringLiteral("-t"),
                                                 QStringLiteral("plain"), QStringLiteral("--wrap=none")});
    QVERIFY2(cited.status == 0, qPrintable(cited.err));
    QStringList notes, entries;
    const QStringList lines = cited.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line is the body text. A line starting with a bracketed number is a footnote,
    // whose number section drops; every other line is a bibliography entry.
    for (const QString& line : lines.mid(1)) {
        if (line.startsWith(QLatin1Char('[')))
            notes << line.section(QLatin1Char(' '), 1);
        else
            entries << line;
    }
    QCOMPARE(notes.size(), ours.size());
    for (qsizetype i = 0; i < ours.size(); ++i)
        QVERIFY2(words(ours[i]) == words(notes[i]), qPrintable(ours[i] + QStringLiteral("\n   citeproc: ") + notes[i]));
    QCOMPARE(entries.size(), bibliography.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        QVERIFY2(words(bibliography[i]) == words(entries[i]),
                 qPrintable(bibliography[i] + QStringLiteral("\n   citeproc: ") + entries[i]));
}

// Chicago alphabetizes a work without a maker by its title; one known only by its short
// name goes by that, among the others, never ahead of them all.
void TestCitations::worksCited_sortAWorkWithoutAuthorByItsTitleOrShortName()
{
    QTemporaryDir dir;
    const jet::Database d = fixtures::open(fixtures::newProject(dir.path()));
    // Zed has neither author nor title, Mid only a title, and the other two both.
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, Author, SourceTitle) VALUES "
                             "('Zed', NULL, NULL), ('Aard', 'Aardvark, Ann', 'Burrows'), "
                             "('Mid', NULL, 'Middle Things'), ('Bee', 'Bee, Bob', 'Hives')"));
    exporter::Citations citations(d);
    for (const char* name : {"Zed", "Aard", "Mid", "Bee"})
        citations.cite(QString::fromLatin1(name), {});
    QStringList order;
    for (const Spans& entry : citations.bibliography())
        order << flat(entry).section(QLatin1Char('.'), 0, 0);
    // Middle Things sorts under M and Zed under Z, both among the authored works rather than ahead
    // of them.
    QCOMPARE(order, (QStringList{QStringLiteral("Aardvark, Ann"), QStringLiteral("Bee, Bob"),
                                 QStringLiteral("*Middle Things*"), QStringLiteral("Zed")}));
}

void TestCitations::citationsInText_asPandocReadsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // each as "start-end: prefix|-key|suffix; …"
    // start and end are offsets into the text, end exclusive. "Rivers " is 7 characters and the
    // 16-character bracket ends at 23.
    QTest::newRow("one with a locator") << "Rivers [@smith2001, 12] rise." << QStringList{"7-23: |smith2001|, 12"};
    QTest::newRow("several, prefix and range")
        << "Seen [see @smith2001, 12–14; @jones2010]." << QStringList{"5-40: see |smith2001|, 12–14; |jones2010|"};
    // Outside brackets only a known key counts, so @smith2001 is found while @home and the address
    // are not.
    QTest::newRow("in the sentence, known only")
        << "As @smith2001 says, mail me @home or a@b.org." << QStringList{"3-13: |smith2001|"};
    // A minus before the key suppresses the author and is shown as "-". Braces let the key hold
    // spaces and a comma.
    QTest::newRow("braced key with blanks, year only")
        << "[-@{Smith 2001, rivers}, p. 3]" << QStringList{"0-30: |-Smith 2001, rivers|, p. 3"};
    QTest::newRow("non-Latin key") << "[@Παπαδόπουλος]" << QStringList{"0-15: |Παπαδόπουλος|"};
    // Inside brackets every item needs a key, so "[see @other; above]" is no citation, and a
    // backslash escapes the last bracket.
    QTest::newRow("no citation: [sic], a bracket without a key in every item, an escaped one")
        << "Deep [sic] and [see @other; above] and \\[@other]" << QStringList{};
    // The bracket fails as a whole, but the known key inside it is still read as a citation in
    // running text, from offset 5 to 15.
    QTest::newRow("a bracket that is no citation: its known key is the sentence's")
        << "[see @smith2001; above]" << QStringList{"5-15: |smith2001|"};
}

void TestCitations::citationsInText_asPandocReadsThem()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QStringList got;
    // The lambda names the keys the project knows; only those count outside brackets.
    for (const richtext::TextCitation& c :
         richtext::FindCitations(text, [](const QString& key) { return key == QLatin1String("smith2001"); })) {
        QStringList items;
        for (const richtext::CitedItem& i : c.items)
            items << i.prefix + QLatin1Char('|') + (i.suppressAuthor ? QStringLiteral("-") : QString()) + i.key
                         + QLatin1Char('|') + i.suffix;
        // Each citation is written as start-end followed by its items' prefix, key with any "-",
        // and suffix, the format the data rows use.
        got << QStringLiteral("%1-%2: %3").arg(c.start).arg(c.end).arg(items.join(QStringLiteral("; ")));
    }
    QCOMPARE(got, found);
    // What Insert Citation writes is read back as the one source it names.
    for (const QString& name :
         {QStringLiteral("smith2001"), QStringLiteral("Smith \"2001\", rivers"), QStringLiteral("Παπαδόπουλος")}) {
        const QList<richtext::TextCitation> back = richtext::FindCitations(
            richtext::CitationOf(name, QStringLiteral("12")), [](const QString&) { return false; });
        QVERIFY(back.size() == 1 && back[0].items.size() == 1);
        QCOMPARE(back[0].items[0].key, name);
        QCOMPARE(back[0].items[0].suffix, QStringLiteral(", 12"));
    }
}

void TestCitations::citationInText_countsAsOneWord()
{
    // A whole bracketed citation and an in-text key each count as one word: Rivers, the bracket,
    // rise, as, @smith2001, says.
    QCOMPARE(db::CountWords(u"Rivers [see @smith2001, 12–14; @jones2010] rise, as @smith2001 says."), 6);
    QCOMPARE(db::CountWords(u"Deep [sic] waters, mail a@b.org"), 5);
}

void TestCitations::citationsInText_draftsFootnoteThemAsCiteprocDoes_data()
{
    QTest::addColumn<QString>("kind");
    // Each kind is the export command's argument; the part after the dash becomes the draft file's
    // extension.
    QTest::newRow("RTF") << "essay-rtf";
    QTest::newRow("OpenDocument") << "essay-odt";
    QTest::newRow("Word") << "essay-docx";
    QTest::newRow("Markdown") << "essay-md";
}

// The oracle again, for citations typed in a Note's text: the drafts make each a
// footnote where it stands, after the punctuation that follows it, the sentence's own
// naming whom it cites; inside a footnote it stands in parentheses. Their text and
// footnotes are those pandoc's citation processor writes when the same project is
// compiled in the Chicago style; a citation of a source the project lacks stays as
// typed and is named once.
void TestCitations::citationsInText_draftsFootnoteThemAsCiteprocDoes()
{
    const QString csl = QStringLiteral(
        "/usr/share/citation-style-language/styles/chicago-fullnote-bibliography-short-title-subsequent.csl");
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty() || !QFile::exists(csl))
        QSKIP("pandoc or the CSL styles are not installed (scripts/setup.sh installs them)");
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(project);
    d.execute(QStringLiteral(
        "INSERT INTO tblSources (SourceShortName, SourceType, Author, ArticleTitle, SourceTitle, YearPublished) "
        "VALUES ('Smith 2001, rivers', 'Journal article', 'Smith, Ann', 'On Rivers', 'Journal of Waters', '2001'), "
        "('Παπαδόπουλος', 'Book', 'Παπαδόπουλος, Νίκος and {World Water Council}', NULL, 'Lakes of Greece', "
        "'1999')"));
    // Inserts a Note under Heading Waters at page 7. footnote is stored in the Footnote field, and
    // the text is converted to RTF before it is stored in Note.
    const auto note = [&](const char* key, const char* source, int footnote, const char* text) {
        d.execute(
            QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName, PageReference, "
                           "Footnote, Note, TextNote) VALUES ('2026-01-02', 'Waters', ?, ?, '7', ?, ?, 'x')"),
            {QString::fromUtf8(key), QString::fromUtf8(source), footnote, fixtures::rtf(QString::fromUtf8(text))});
    };
    // One Note holds a bracketed citation of two sources, an in-text one, a key no source has,
    // [sic], an address, and a citation ending the text.
    note("Rivers", "Παπαδόπουλος", 0,
         "Bridges span [see @{Smith 2001, rivers}, 12–14; @Παπαδόπουλος]. As @Παπαδόπουλος say, [@Nobody, 3] "
         "stays, as do [sic] and a@b.org; [@{Smith 2001, rivers}, p. 5, emphasis added]");
    // Marked as a footnote with -1, this Note cites only one source.
    note("A footnote", "Smith 2001, rivers", -1, "Lakes stay [@Παπαδόπουλος, 9].");

    const QString draft = dir.filePath(QStringLiteral("draft.") + kind.section(QLatin1Char('-'), 1));
    // The project is exported as a draft, then compiled by the program with the same style; both
    // results are read back by pandoc as plain text.
    const child::Run drafted = child::thesaro({QStringLiteral("export"), kind, project, draft});
    QVERIFY2(drafted.status == 0, qPrintable(drafted.err));
    // The unknown key is reported once, on standard error, while the draft keeps its citation as
    // typed.
    QCOMPARE(drafted.err.trimmed(), QStringLiteral("1 citation names a source the project lacks: Nobody."));
    const QString compiled = dir.filePath(QStringLiteral("compiled.html"));
    const child::Run run =
        child::thesaro({QStringLiteral("compile"), project, compiled, QStringLiteral("--style"), csl});
    QVERIFY2(run.status == 0, qPrintable(run.err));

    // Each read back as its text, every footnote's mark "^", and its footnotes.
    const auto read = [](const QString& path, QStringList& notes) {
        const child::Run back =
            child::run(QStringLiteral("pandoc"),
                       {path, QStringLiteral("-t"), QStringLiteral("plain"), QStringLiteral("--wrap=none")});
        // A footnote line starts with a bracketed number or "n." and may end with a return arrow;
        // only the text between them is captured.
        static const QRegularExpression noteLine(QStringLiteral(R"(^(?:\[\d+\]|\d+\.) +(.*?)(?:↩︎)?$)"));
        // Footnote marks, either bracketed numbers or superscript digits with any space before
        // them, all become ^ so every format compares alike.
        static const QRegularExpression mark(QStringLiteral(R"( ?(?:\[\d+\]|[¹²³⁴⁵⁶⁷⁸⁹⁰]+))"));
        QString text;
        for (const QString& line : back.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = noteLine.match(line);
            if (m.hasMatch())
                notes << m.captured(1);
            else
                text += QString(line).replace(mark, QStringLiteral("^")) + QLatin1Char('\n');
        }
        return text;
    };
    QStringList ours, theirs;
    const QString ourText = read(draft, ours), theirText = read(compiled, theirs);
    // The mark lands after the period in "Bridges span.^". The in-text citation is replaced by the
    // two authors' names and a mark, and the unknown citation, [sic] and the address stay as
    // typed.
    const QString sentence = QStringLiteral(
        "Bridges span.^ As Παπαδόπουλος and World Water Council^ say, [@Nobody, 3] stays, as do [sic] and a@b.org;^^");
    QVERIFY2(ourText.contains(sentence), qPrintable(ourText));
    QVERIFY2(theirText.contains(sentence), qPrintable(theirText));
    // Both must have the same number of footnotes, compared pairwise by words, with the draft's
    // shown first on failure.
    QCOMPARE(ours.size(), theirs.size());
    for (qsizetype i = 0; i < ours.size(); ++i)
        QVERIFY2(words(ours[i]) == words(theirs[i]),
                 qPrintable(ours[i] + QStringLiteral("\n   citeproc: ") + theirs[i]));
}

QTEST_GUILESS_MAIN(TestCitations)
#include "tst_citations.moc"
