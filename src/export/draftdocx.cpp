// The draft as a Word document (Office Open XML): heading styles, a table of contents,
// each Note's own formatting on its runs, and real footnotes, zipped.

#include "export/contents.h"
#include "export/deflatedtext.h"
#include "export/draft.h"
#include "export/draftsettings.h"
#include "export/xmlout.h"
#include "export/zippackage.h"

#include <optional>
#include <utility>

namespace exporter {

namespace {

// The WordprocessingML namespace is spliced into the raw strings below by closing a raw literal,
// naming the macro and opening the next one. Adjacent literals then join at compile time.
#define W_NAMESPACE "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
// Ends in "/" so that a suffix such as "styles" completes a relationship type URI.
#define RELATIONSHIPS "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"

// Gives each part in the package its content type; the part names must match the paths that finish
// passes to WritePackage.
const char kContentTypes[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
 <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
 <Default Extension="xml" ContentType="application/xml"/>
 <Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
 <Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
 <Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>
 <Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/>
 <Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>
</Types>
)";

// The package root's single relationship, which marks word/document.xml as the main document.
const char kPackageRelationships[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId1" Type=")" RELATIONSHIPS R"(officeDocument" Target="word/document.xml"/>
</Relationships>
)";

// The document's links to its other parts. writeSection refers to the footer by "rId4", so that id
// and this table must change together.
const char kDocumentRelationships[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId1" Type=")" RELATIONSHIPS R"(styles" Target="styles.xml"/>
 <Relationship Id="rId2" Type=")" RELATIONSHIPS R"(settings" Target="settings.xml"/>
 <Relationship Id="rId3" Type=")" RELATIONSHIPS R"(footnotes" Target="footnotes.xml"/>
 <Relationship Id="rId4" Type=")" RELATIONSHIPS R"(footer" Target="footer1.xml"/>
</Relationships>
)";

// Declares footnotes -1 and 0 as the separators defined at the head of footnotes.xml, which is why
// real footnote ids start at 1.
const char kSettings[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:settings xmlns:w=")" W_NAMESPACE
                         R"("><w:footnotePr><w:footnote w:id="-1"/><w:footnote w:id="0"/></w:footnotePr></w:settings>
)";

// The page's number, centred at its foot.
const char kFooter[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:ftr xmlns:w=")" W_NAMESPACE
    R"("><w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p></w:ftr>
)";

// The named styles a word processor knows (title, headings, footnotes, the contents),
// in the settings' body font, size and spacing.
QByteArray stylesXml(const DraftSettings& s)
{
    // Run sizes in WordprocessingML are in half-points, so 11.5 pt rounds to "23".
    const auto halfPoints = [](double points) { return QString::number(qRound(points * 2)); };
    // A %n may occur more than once, and QString::arg replaces every occurrence, so the one font
    // fills all four rFonts attributes.
    const QString styles = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w=")" W_NAMESPACE R"(">
 <w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="%1" w:hAnsi="%1" w:eastAsia="%1" w:cs="%1"/><w:sz w:val="%2"/><w:szCs w:val="%2"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:line="%3" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
 <w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
 <w:style w:type="paragraph" w:styleId="BodyText"><w:name w:val="Body Text"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:after="140"/><w:ind w:firstLine="%4"/></w:pPr></w:style>
 <w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:b/><w:sz w:val="48"/><w:szCs w:val="48"/></w:rPr></w:style>
 <w:style w:type="paragraph" w:styleId="Subtitle"><w:name w:val="Subtitle"/><w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/></w:pPr></w:style>
 <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="BodyText"/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/><w:szCs w:val="32"/></w:rPr></w:style>
 <w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/><w:basedOn w:val="Normal"/><w:next w:val="BodyText"/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/><w:outlineLvl w:val="1"/></w:pPr><w:rPr><w:b/><w:sz w:val="28"/><w:szCs w:val="28"/></w:rPr></w:style>
 <w:style w:type="paragraph" w:styleId="TOCHeading"><w:name w:val="TOC Heading"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/><w:szCs w:val="32"/></w:rPr></w:style>
 <w:style w:type="paragraph" w:styleId="TOC1"><w:name w:val="toc 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/></w:style>
 <w:style w:type="paragraph" w:styleId="TOC2"><w:name w:val="toc 2"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:ind w:left="284"/></w:pPr></w:style>
 <w:style w:type="paragraph" w:styleId="FootnoteText"><w:name w:val="footnote text"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:line="240" w:lineRule="auto"/><w:ind w:left="340" w:hanging="340"/></w:pPr><w:rPr><w:sz w:val="%5"/><w:szCs w:val="%5"/></w:rPr></w:style>
 <w:style w:type="character" w:styleId="FootnoteReference"><w:name w:val="footnote reference"/><w:rPr><w:vertAlign w:val="superscript"/></w:rPr></w:style>
 <w:style w:type="paragraph" w:styleId="Bibliography"><w:name w:val="Bibliography"/><w:basedOn w:val="BodyText"/><w:pPr><w:ind w:left="720" w:hanging="720"/></w:pPr></w:style>
</w:styles>
)");
    // The font is escaped because it lands inside an attribute value. Line spacing uses the "auto"
    // rule, counted in 240ths of a line, so 1.5 becomes "360". The first-line indent is converted
    // to twips.
    return styles
        .arg(s.bodyFont.toHtmlEscaped(), halfPoints(s.bodyPoints), QString::number(qRound(s.lineSpacing * 240)),
             QString::number(qRound(s.firstLineIndentCm * kTwipsPerCm)), halfPoints(s.footnotePoints()))
        .toUtf8();
}

// The page: its size and margins, and its number at the foot (none on a title page).
void writeSection(XmlOut& xml, const DraftSettings& s)
{
    // Converts centimetres to whole twips, the unit used for page size and margins.
    const auto twips = [](double cm) { return QString::number(qRound(cm * kTwipsPerCm)); };
    xml.writeStartElement(QStringLiteral("w:sectPr"));
    // The footer part is always in the package, but only this reference makes it appear on pages.
    if (s.pageNumbers) {
        xml.writeEmptyElement(QStringLiteral("w:footerReference"));
        xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("default"));
        // Must match the footer's id in kDocumentRelationships.
        xml.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId4"));
    }
    xml.writeEmptyElement(QStringLiteral("w:pgSz"));
    xml.writeAttribute(QStringLiteral("w:w"), twips(s.pageWidthCm()));
    xml.writeAttribute(QStringLiteral("w:h"), twips(s.pageHeightCm()));
    xml.writeEmptyElement(QStringLiteral("w:pgMar"));
    // All four margins take the same value from the settings.
    for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
        xml.writeAttribute(QString::fromLatin1(side), twips(s.marginCm));
    xml.writeAttribute(QStringLiteral("w:header"), QStringLiteral("709"));
    xml.writeAttribute(QStringLiteral("w:footer"), QStringLiteral("709"));
    xml.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
    // With titlePg the first page looks for a first-page footer, and none is defined, so that page
    // shows no number.
    if (s.titlePage)
        xml.writeEmptyElement(QStringLiteral("w:titlePg"));
    xml.writeEndElement();
}

// Declares the "r" prefix that footerReference's r:id needs; finish hands this string and
// kDocumentTail to body_.
const char kDocumentHead[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w=")" W_NAMESPACE
    R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>)";
const char kDocumentTail[] = "</w:body></w:document>\n";

// The two separators a word processor draws above the footnotes come first.
const char kFootnotesHead[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:footnotes xmlns:w=")" W_NAMESPACE
    R"("><w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote><w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>)";
const char kFootnotesTail[] = "</w:footnotes>\n";

#undef W_NAMESPACE
#undef RELATIONSHIPS

// Maps a paragraph's alignment to a w:jc value. Centre is tested before right, so a paragraph with
// both flags is centred. Left or no alignment gives an empty string, so startParagraph writes no
// w:jc and the style's alignment holds.
QString justificationOf(const richtext::Paragraph& paragraph)
{
    const Qt::Alignment a = paragraph.align;
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignJustify)
        return QStringLiteral("both");
    return {};
}

// Writes two XML streams side by side: each footnote's reference goes into the body and its text
// into the footnotes part, with one shared counter. begin writes the title and finish writes the
// closing section, so they belong first and last.
class Docx : public DraftWriter {
public:
    Docx(QIODevice& sink, const DraftSettings& settings) : sink_(sink), settings_(settings) {}

    void begin(const QString& title) override
    {
        // The title is a plain run; the Title style supplies its size, weight and centring.
        paragraph(QStringLiteral("Title"), title);
        // An extra paragraph holding a page-break run pushes everything after the title onto the
        // next page.
        if (settings_.titlePage) {
            body_xml_.writeStartElement(QStringLiteral("w:p"));
            body_xml_.writeStartElement(QStringLiteral("w:r"));
            body_xml_.writeEmptyElement(QStringLiteral("w:br"));
            body_xml_.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
            body_xml_.writeEndElement();
            body_xml_.writeEndElement();
        }
        // Only the heading is written here; the entries follow in endContents.
        if (settings_.contents)
            paragraph(QStringLiteral("TOCHeading"), QStringLiteral("Table of Contents"));
    }

    // Entries are collected whatever the settings say; endContents decides whether they are
    // written.
    void contentsEntry(int level, const QString& text) override { contents_.append({level, text}); }

    void endContents() override
    {
        if (settings_.contents)
            WriteWordContents(body_xml_, contents_);
    }

    void heading(int level, const QString& text, const QVector<DraftFootnote>& footnotes) override
    {
        heading(level, text, footnotes, false);
    }

    // The style id is built from the level, so level 1 picks Heading1; styles.xml defines Heading1
    // and Heading2. All of a heading's footnotes are placed after its text, with no inText check.
    void heading(int level, const QString& text, const QVector<DraftFootnote>& footnotes, bool newPage)
    {
        // The justification is empty, so the heading keeps its style's alignment.
        startParagraph(body_xml_, QStringLiteral("Heading%1").arg(level), {}, newPage);
        run(body_xml_, text, nullptr);
        for (const DraftFootnote& f : footnotes)
            footnote(f);
        // Closes the w:p that startParagraph left open.
        body_xml_.writeEndElement();
    }

    void body(const richtext::Passage& note, const QVector<DraftFootnote>& footnotes) override
    {
        // marked.next() yields the footnote for each mark met in the text, or null. Numbers follow
        // the order in which footnote() is called.
        MarkedFootnotes marked(footnotes);
        for (const richtext::Paragraph& p : note) {
            // Each Note paragraph keeps its own alignment on top of BodyText.
            startParagraph(body_xml_, QStringLiteral("BodyText"), justificationOf(p));
            // Runs at each footnote mark inside the runs, so the reference lands at the mark's
            // place in the text.
            runs(body_xml_, p, [&] {
                if (const DraftFootnote* f = marked.next())
                    footnote(*f);
            });
            // The check compares addresses, not content, so only the final paragraph receives the
            // footnotes not marked in the text, after its last run.
            if (&p == &note.back()) {
                for (const DraftFootnote& f : footnotes) {
                    if (!f.inText)
                        footnote(f);
                }
            }
            body_xml_.writeEndElement();
        }
    }

    // Going through heading() gives the section Heading1 style, an outline level and an optional
    // page break before it. The heading is written even when the list is empty.
    void bibliography(const QVector<Spans>& entries) override
    {
        heading(1, QStringLiteral("Bibliography"), {}, settings_.worksCitedOnNewPage);
        for (const Spans& entry : entries) {
            // The Bibliography style gives each entry a hanging indent.
            startParagraph(body_xml_, QStringLiteral("Bibliography"));
            citation(body_xml_, entry);
            body_xml_.writeEndElement();
        }
    }

    // The chain short-circuits: the first step that fails stops the rest and makes the result
    // false.
    bool finish() override
    {
        // Section properties must be the last child of w:body, so they are written after all
        // content and before the body stream is flushed.
        writeSection(body_xml_, settings_);
        // Each XML stream is flushed before its DeflatedText is finished with that part's head and
        // tail. The last two parts pass their content through the DeflatedText pointer instead of
        // as bytes.
        return body_xml_.flush() && notes_xml_.flush() && body_.finish(kDocumentHead, kDocumentTail)
               && notes_.finish(kFootnotesHead, kFootnotesTail)
               && WritePackage({{"[Content_Types].xml", kContentTypes},
                                {"_rels/.rels", kPackageRelationships},
                                {"word/_rels/document.xml.rels", kDocumentRelationships},
                                {"word/styles.xml", stylesXml(settings_)},
                                {"word/footer1.xml", kFooter},
                                {"word/settings.xml", kSettings},
                                {"word/document.xml", {}, &body_},
                                {"word/footnotes.xml", {}, &notes_}},
                               sink_);
    }

private:
    // Opens a w:p and writes its properties, leaving the paragraph open for runs; the caller must
    // close it. pStyle, pageBreakBefore and jc come in the order the schema requires.
    static void startParagraph(XmlOut& xml, const QString& style, const QString& justification = {},
                               bool newPage = false)
    {
        xml.writeStartElement(QStringLiteral("w:p"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        xml.writeEmptyElement(QStringLiteral("w:pStyle"));
        xml.writeAttribute(QStringLiteral("w:val"), style);
        if (newPage)
            xml.writeEmptyElement(QStringLiteral("w:pageBreakBefore"));
        if (!justification.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("w:jc"));
            xml.writeAttribute(QStringLiteral("w:val"), justification);
        }
        xml.writeEndElement();
    }

    // Writes a one-run paragraph of unformatted text in the named style.
    void paragraph(const QString& style, const QString& text)
    {
        startParagraph(body_xml_, style);
        run(body_xml_, text, nullptr);
        body_xml_.writeEndElement();
    }

    // A run's properties, in the order the format's schema gives them; the font and size
    // are left out where they are the paragraph's own.
    void properties(XmlOut& xml, const richtext::TextFormat& f) const
    {
        // A size of zero or less means the paragraph's own size. The writer is identified by
        // address, so text bound for notes_xml_ is compared against the footnote size rather than
        // the body size.
        const bool sized =
            f.points > 0 && f.points != (&xml == &notes_xml_ ? settings_.footnotePoints() : settings_.bodyPoints);
        // An empty family, or the body font itself, is left to the document defaults.
        const bool family = !f.family.isEmpty() && f.family != settings_.bodyFont;
        const bool any =
            f.bold || f.italic || f.underline || f.strike || f.vertical || family || sized || f.color.isValid();
        // With nothing to state, no w:rPr is written at all, not even an empty one.
        if (!any)
            return;
        const auto flag = [&xml](bool on, const QString& name) {
            if (on)
                xml.writeEmptyElement(name);
        };
        const auto value = [&xml](const QString& name, const QString& v) {
            xml.writeEmptyElement(name);
            xml.writeAttribute(QStringLiteral("w:val"), v);
        };
        xml.writeStartElement(QStringLiteral("w:rPr"));
        if (family) {
            xml.writeEmptyElement(QStringLiteral("w:rFonts"));
            for (const char* script : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"})
                xml.writeAttribute(QString::fromLatin1(script), f.family);
        }
        flag(f.bold, QStringLiteral("w:b"));
        flag(f.italic, QStringLiteral("w:i"));
        flag(f.strike, QStringLiteral("w:strike"));
        // QColor::name gives "#rrggbb"; dropping the hash and uppercasing turns "#1a2b3c" into
        // "1A2B3C".
        if (f.color.isValid())
            value(QStringLiteral("w:color"), f.color.name().mid(1).toUpper());
        // Both sz and szCs carry the size, the second for complex-script text; 9.5 pt gives "19".
        if (sized) {
            const QString halfPoints = QString::number(qRound(f.points * 2));
            value(QStringLiteral("w:sz"), halfPoints);
            value(QStringLiteral("w:szCs"), halfPoints);
        }
        if (f.underline)
            value(QStringLiteral("w:u"), QStringLiteral("single"));
        // Any positive vertical value means superscript, and any negative one subscript.
        if (f.vertical)
            value(QStringLiteral("w:vertAlign"),
                  f.vertical > 0 ? QStringLiteral("superscript") : QStringLiteral("subscript"));
        xml.writeEndElement();
    }

    // Text in one format, with tabs and line breaks as their elements.
    void run(XmlOut& xml, QStringView text, const richtext::TextFormat* format) const
    {
        // Each call makes exactly one w:r, which may hold several w:t, w:tab and w:br children.
        xml.writeStartElement(QStringLiteral("w:r"));
        if (format)
            properties(xml, *format);
        qsizetype start = 0;
        // Writes the text from start up to end, then moves start past the separator at end.
        const auto flush = [&](qsizetype end) {
            // Two separators in a row leave nothing between them, so no empty w:t is written.
            if (end > start) {
                const QStringView part = text.sliced(start, end - start);
                xml.writeStartElement(QStringLiteral("w:t"));
                // Without xml:space="preserve" a reader may drop leading or trailing whitespace.
                // The single-space run written in footnote() depends on this.
                if (part.front().isSpace() || part.back().isSpace())
                    xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                xml.writeCharacters(part);
                xml.writeEndElement();
            }
            start = end + 1;
        };
        // "a\tb\nc" gives w:t "a", w:tab, w:t "b", w:br, w:t "c". A line separator and a line feed
        // both become w:br.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('\t') || c == QChar::LineSeparator || c == QLatin1Char('\n')) {
                flush(i);
                xml.writeEmptyElement(c == QLatin1Char('\t') ? QStringLiteral("w:tab") : QStringLiteral("w:br"));
            }
        }
        // Writes whatever follows the last separator; for empty text the run holds only its
        // properties.
        flush(text.size());
        xml.writeEndElement();
    }

    // A paragraph's runs; `mark` writes the footnote whose mark stands in the text.
    void runs(XmlOut& xml, const richtext::Paragraph& paragraph, const std::function<void()>& mark = {}) const
    {
        // Every text piece becomes its own run in that run's format. mark is optional, so footnote
        // text can reuse this without placing references.
        paragraph.forEachRun([&](const richtext::TextRun& r) {
            SplitAtMarks(
                r.text, [&](QStringView text) { run(xml, text, &r.format); },
                [&] {
                    if (mark)
                        mark();
                });
        });
    }

    // Italic spans get only w:i; other spans get no properties and take the paragraph's style.
    void citation(XmlOut& xml, const Spans& spans) const
    {
        richtext::TextFormat italic;
        // Zero stops properties() from writing w:sz, so the run takes the size of whichever
        // paragraph holds it.
        italic.points = 0; // the paragraph's own size
        italic.italic = true;
        for (const Span& s : spans)
            run(xml, s.text, s.italic ? &italic : nullptr);
    }

    // The body uses w:footnoteReference with the note's id, while the note's own text uses
    // w:footnoteRef with no id. Both use the FootnoteReference character style, hence superscript.
    static void footnoteMark(XmlOut& xml, const QString& element, const QString& id = {})
    {
        xml.writeStartElement(QStringLiteral("w:r"));
        xml.writeStartElement(QStringLiteral("w:rPr"));
        xml.writeEmptyElement(QStringLiteral("w:rStyle"));
        xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("FootnoteReference"));
        xml.writeEndElement();
        xml.writeEmptyElement(element);
        if (!id.isEmpty())
            xml.writeAttribute(QStringLiteral("w:id"), id);
        xml.writeEndElement();
    }

    // The mark in the text, and the footnote itself in the footnotes' part.
    void footnote(const DraftFootnote& f)
    {
        // Pre-increment starts ids at 1, clear of the separators -1 and 0.
        const QString id = QString::number(++footnotes_);
        footnoteMark(body_xml_, QStringLiteral("w:footnoteReference"), id);
        notes_xml_.writeStartElement(QStringLiteral("w:footnote"));
        notes_xml_.writeAttribute(QStringLiteral("w:id"), id);
        startParagraph(notes_xml_, QStringLiteral("FootnoteText"));
        footnoteMark(notes_xml_, QStringLiteral("w:footnoteRef"));
        // A space between the number and the note's text, kept because the run sets xml:space.
        run(notes_xml_, QStringLiteral(" "), nullptr);
        if (f.note) {
            for (const richtext::Paragraph& p : *f.note) {
                // Each paragraph after the first closes the open one and opens another, so the
                // final paragraph stays open for the citation.
                if (&p != &f.note->front()) {
                    notes_xml_.writeEndElement();
                    startParagraph(notes_xml_, QStringLiteral("FootnoteText"));
                }
                runs(notes_xml_, p);
            }
            // Separates the citation from the note's last paragraph only when there is a citation.
            if (!f.citation.isEmpty())
                run(notes_xml_, QStringLiteral(" "), nullptr);
        }
        // Without a note, the citation follows the number's space directly; an empty citation
        // writes no runs.
        citation(notes_xml_, f.citation);
        // Closes the last paragraph, then the w:footnote.
        notes_xml_.writeEndElement();
        notes_xml_.writeEndElement();
    }

    QIODevice& sink_;
    // Held by copy, so the caller's settings need not outlive the writer, unlike sink_, which is
    // only referenced.
    const DraftSettings settings_;
    // The text and the footnotes, packed as they come.
    DeflatedText body_;
    DeflatedText notes_;
    // Members are built in declaration order, so body_ and notes_ exist before these writers bind
    // to them.
    XmlOut body_xml_{body_};
    XmlOut notes_xml_{notes_};
    ContentsEntries contents_;
    // Counts footnotes written, shared by headings and bodies so that ids run through the whole
    // document.
    int footnotes_ = 0;
};

} // namespace

std::unique_ptr<DraftWriter> DocxWriter(QIODevice& sink, const DraftSettings& settings)
{
    // The caller owns the writer; the sink must stay valid until finish has returned.
    return std::make_unique<Docx>(sink, settings);
}

} // namespace exporter
