// The draft as OpenDocument text: heading styles, a table of contents, each Note's own
// formatting as automatic styles, and real footnotes (text:note), zipped.

#include "export/contents.h"
#include "export/deflatedtext.h"
#include "export/draft.h"
#include "export/draftsettings.h"
#include "export/xmlout.h"
#include "export/zippackage.h"

#include <QHash>
#include <QMap>
#include <QXmlStreamWriter>
#include <algorithm>
#include <optional>

namespace exporter {

namespace {

const char kOffice[] = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char kStyle[] = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char kText[] = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char kFo[] = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";

// The manifest names the package root's media type and the two XML parts that finish packs.
const char kManifest[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.text"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
)";

// The named styles a word processor knows (title, headings, footnotes, the contents)
// and the page, as the settings ask. The body font is declared a serif, so that a
// word processor without it takes its own serif of the same measure.
QByteArray stylesXml(const DraftSettings& s)
{
    // cm always gives two decimals, so 2.5 becomes "2.50cm". pt uses the shortest form, so 12
    // becomes "12pt" and 10.5 becomes "10.5pt".
    const auto cm = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral("cm"); };
    const auto pt = [](double v) { return QString::number(v) + QStringLiteral("pt"); };
    // Line spacing as a percentage: 1.5 gives qRound(150.0), which is "150%".
    const QString spacing = QString::number(qRound(s.lineSpacing * 100)) + QLatin1Char('%');
    // Quotes are removed because the name is placed inside svg:font-family="'%1'", where a quote
    // would end the family early. Escaping covers &, < and " in the attribute values.
    const QString font = QString(s.bodyFont).remove(QLatin1Char('\'')).toHtmlEscaped();
    // With no page numbers the footer stays empty, so %11 leaves the Standard master page without
    // one.
    QString footer;
    if (s.pageNumbers)
        footer = QStringLiteral("<style:footer><text:p text:style-name=\"Footer\"><text:page-number "
                                "text:select-page=\"current\">1</text:page-number></text:p></style:footer>");
    // Placeholders: %1 font, %2 body size, %3 line height, %4 first-line indent, %5 the Title's
    // master page, %6 the Works Cited break, %7 footnote size, %8 and %9 page size, %10 the margin
    // (used four times), %11 the footer. First_20_Page has no footer, so a title page carries no
    // number.
    QString styles = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2">
 <office:font-face-decls><style:font-face style:name="%1" svg:font-family="'%1'" style:font-family-generic="roman" style:font-pitch="variable"/></office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph"><style:text-properties style:font-name="%1" fo:font-size="%2"/></style:default-style>
  <style:style style:name="Standard" style:family="paragraph" style:class="text"/>
  <style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph" style:parent-style-name="Standard" style:class="text"><style:paragraph-properties fo:margin-bottom="0.25cm" fo:line-height="%3" fo:text-indent="%4"/></style:style>
  <style:style style:name="Title" style:family="paragraph" style:parent-style-name="Standard" style:class="chapter"%5><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="24pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="After_20_Title_20_Page" style:display-name="After Title Page" style:family="paragraph" style:parent-style-name="Standard" style:master-page-name="Standard"/>
  <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard" style:class="text"><style:paragraph-properties fo:margin-top="0.42cm" fo:margin-bottom="0.21cm" fo:keep-with-next="always"/><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Heading" style:default-outline-level="1" style:class="text"><style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:parent-style-name="Heading" style:default-outline-level="2" style:class="text"><style:text-properties fo:font-size="14pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="Works_20_Cited" style:display-name="Works Cited" style:family="paragraph" style:parent-style-name="Heading_20_1" style:default-outline-level="1" style:class="text"><style:paragraph-properties fo:break-before="%6"/></style:style>
  <style:style style:name="Footnote" style:family="paragraph" style:parent-style-name="Standard" style:class="extra"><style:paragraph-properties fo:margin-left="0.6cm" fo:text-indent="-0.6cm"/><style:text-properties fo:font-size="%7"/></style:style>
  <style:style style:name="Footer" style:family="paragraph" style:parent-style-name="Standard" style:class="extra"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="Contents_20_Heading" style:display-name="Contents Heading" style:family="paragraph" style:parent-style-name="Heading" style:class="index"><style:text-properties fo:font-size="16pt"/></style:style>
  <style:style style:name="Contents_20_1" style:display-name="Contents 1" style:family="paragraph" style:parent-style-name="Standard" style:class="index"/>
  <style:style style:name="Contents_20_2" style:display-name="Contents 2" style:family="paragraph" style:parent-style-name="Standard" style:class="index"><style:paragraph-properties fo:margin-left="0.5cm"/></style:style>
  <style:style style:name="Bibliography" style:family="paragraph" style:parent-style-name="Text_20_body" style:class="text"><style:paragraph-properties fo:margin-left="1.27cm" fo:text-indent="-1.27cm"/></style:style>
 </office:styles>
 <office:automatic-styles><style:page-layout style:name="Page"><style:page-layout-properties fo:page-width="%8" fo:page-height="%9" fo:margin-top="%10" fo:margin-bottom="%10" fo:margin-left="%10" fo:margin-right="%10"/></style:page-layout></office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="Page">%11</style:master-page><style:master-page style:name="First_20_Page" style:display-name="First Page" style:page-layout-name="Page" style:next-style-name="Standard"/></office:master-styles>
</office:document-styles>
)");
    // Everything is substituted in one multi-argument arg call, so a "%" inside a value such as
    // "150%" is never read as a placeholder. The argument order must match %1 to %11.
    return styles
        .arg(font, pt(s.bodyPoints), spacing, cm(s.firstLineIndentCm),
             s.titlePage ? QStringLiteral(" style:master-page-name=\"First_20_Page\"") : QString(),
             s.worksCitedOnNewPage ? QStringLiteral("page") : QStringLiteral("auto"), pt(s.footnotePoints()),
             cm(s.pageWidthCm()), cm(s.pageHeightCm()), cm(s.marginCm), footer)
        .toUtf8();
}

// Centre is tested before right, and right before justify. Left or no alignment gives an empty
// string, and paragraphStyle then uses the parent style with no automatic style.
QString alignmentOf(const richtext::Paragraph& paragraph)
{
    const Qt::Alignment a = paragraph.align;
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("end");
    if (a & Qt::AlignJustify)
        return QStringLiteral("justify");
    return {};
}

// Paragraphs are written through xml_ into body_ as they arrive, while the automatic styles they
// name are collected in paragraphStyles_ and textStyles_. finish then builds content.xml's head
// from those styles and places it before the streamed body. Every writing call must therefore come
// before finish.
class Odt : public DraftWriter {
public:
    Odt(QIODevice& sink, const DraftSettings& settings) : sink_(sink), settings_(settings) {}

    // With titlePage, the Title style uses First_20_Page. The empty After Title Page paragraph
    // names master page Standard, which starts a new, numbered page after the title.
    void begin(const QString& title) override
    {
        paragraph(QStringLiteral("Title"), title);
        if (settings_.titlePage)
            paragraph(QStringLiteral("After_20_Title_20_Page"), {});
    }

    // Entries are only collected here; endContents writes them all at once, and only when the
    // contents setting is on.
    void contentsEntry(int level, const QString& text) override { contents_.append({level, text}); }

    void endContents() override
    {
        if (settings_.contents)
            WriteOdtContents(xml_, contents_);
    }

    void heading(int level, const QString& text, const QVector<DraftFootnote>& footnotes) override
    {
        // Level 1 becomes "Heading_20_1" and level 2 "Heading_20_2", the two heading styles
        // styles.xml defines.
        headingAs(QStringLiteral("Heading_20_%1").arg(level), level, text, footnotes);
    }

    void headingAs(const QString& style, int level, const QString& text, const QVector<DraftFootnote>& footnotes)
    {
        xml_.writeStartElement(QStringLiteral("text:h"));
        xml_.writeAttribute(QStringLiteral("text:style-name"), style);
        xml_.writeAttribute(QStringLiteral("text:outline-level"), QString::number(level));
        xml_.writeCharacters(text);
        // The footnotes go inside text:h after the text, so their marks follow the heading.
        for (const DraftFootnote& f : footnotes)
            footnote(f);
        xml_.writeEndElement();
    }

    void body(const richtext::Passage& note, const QVector<DraftFootnote>& footnotes) override
    {
        // MarkedFootnotes hands out, in order, the footnotes whose marks stand in the text. Each
        // one is written where the run's next mark falls.
        MarkedFootnotes marked(footnotes);
        for (const richtext::Paragraph& p : note) {
            xml_.writeStartElement(QStringLiteral("text:p"));
            xml_.writeAttribute(QStringLiteral("text:style-name"),
                                paragraphStyle(alignmentOf(p), QStringLiteral("Text_20_body")));
            // Each footnote mark found in a run writes the next marked footnote in place.
            spans(p, [&] {
                if (const DraftFootnote* f = marked.next())
                    footnote(*f);
            });
            // Comparing addresses picks out the last paragraph. The footnotes that have no mark in
            // the text are attached to its end.
            if (&p == &note.back()) {
                for (const DraftFootnote& f : footnotes) {
                    if (!f.inText)
                        footnote(f);
                }
            }
            xml_.writeEndElement();
        }
    }

    void bibliography(const QVector<Spans>& entries) override
    {
        // The Works_20_Cited style inherits from Heading 1 and adds a page break only when
        // worksCitedOnNewPage is set.
        headingAs(QStringLiteral("Works_20_Cited"), 1, QStringLiteral("Bibliography"), {});
        for (const Spans& entry : entries) {
            xml_.writeStartElement(QStringLiteral("text:p"));
            xml_.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("Bibliography"));
            citation(entry);
            xml_.writeEndElement();
        }
    }

    bool finish() override
    {
        // The steps short-circuit. The XML is flushed first. body_ is then closed with the head,
        // built only now from every style used, before it and the closing tags after it. Only if
        // both succeed are the parts packed into sink_, with the content part taken from body_
        // rather than from bytes.
        return xml_.flush() && body_.finish(contentHead(), "</office:text></office:body></office:document-content>\n")
               && WritePackage({{"mimetype",
                                 "application/vnd.oasis.opendocument.text",
                                 {},
                                 true}, // first and stored, as ODF requires
                                {"META-INF/manifest.xml", kManifest},
                                {"styles.xml", stylesXml(settings_)},
                                {"content.xml", {}, &body_}},
                               sink_);
    }

private:
    // A paragraph of plain text in a named style, with no runs or footnotes.
    void paragraph(const QString& style, const QString& text)
    {
        xml_.writeStartElement(QStringLiteral("text:p"));
        xml_.writeAttribute(QStringLiteral("text:style-name"), style);
        xml_.writeCharacters(text);
        xml_.writeEndElement();
    }

    // Text with tabs and line breaks as their elements.
    void characters(QStringView text)
    {
        // Tab, U+2028 LINE SEPARATOR and newline are the characters ODF needs written as elements
        // rather than as text.
        const auto special = [](QChar c) {
            return c == QLatin1Char('\t') || c == QChar::LineSeparator || c == QLatin1Char('\n');
        };
        // The common case, with none of these characters, is written in one call without copying.
        if (std::none_of(text.cbegin(), text.cend(), special)) {
            xml_.writeCharacters(text);
            return;
        }
        QString run;
        // Writes the characters gathered since the last tab or break, so "a\tb" becomes "a",
        // text:tab, "b".
        const auto flush = [&] {
            if (!run.isEmpty())
                xml_.writeCharacters(run);
            run.clear();
        };
        for (const QChar c : text) {
            if (c == QLatin1Char('\t')) {
                flush();
                xml_.writeEmptyElement(QStringLiteral("text:tab"));
            } else if (c == QChar::LineSeparator || c == QLatin1Char('\n')) {
                flush();
                xml_.writeEmptyElement(QStringLiteral("text:line-break"));
            } else {
                run += c;
            }
        }
        flush();
    }

    // A paragraph's runs; `mark` writes the footnote whose mark stands in the text.
    void spans(const richtext::Paragraph& paragraph, const std::function<void()>& mark = {})
    {
        paragraph.forEachRun([&](const richtext::TextRun& run) {
            // textStyle answers repeated formats from its cache, so consecutive runs in one format
            // cost a single comparison.
            const QString style = textStyle(run.format);
            SplitAtMarks(
                run.text,
                [&](QStringView text) {
                    // A run in the body's own format has no span around it.
                    if (style.isEmpty()) {
                        characters(text);
                        return;
                    }
                    // Each piece between marks gets its own span, closed before the mark. A
                    // footnote therefore sits between spans and never inside one.
                    xml_.writeStartElement(QStringLiteral("text:span"));
                    xml_.writeAttribute(QStringLiteral("text:style-name"), style);
                    characters(text);
                    xml_.writeEndElement();
                },
                [&] {
                    // From footnote(), spans is called without mark, so any marks inside a
                    // footnote's own text write nothing.
                    if (mark)
                        mark();
                });
        });
    }

    void citation(const Spans& spans)
    {
        for (const Span& s : spans) {
            if (!s.italic) {
                characters(s.text);
                continue;
            }
            // points = 0 makes newTextStyle leave out fo:font-size. The italic span then keeps the
            // size of its Footnote or Bibliography paragraph instead of the body size.
            richtext::TextFormat italic;
            italic.points = 0; // the footnote's own size
            italic.italic = true;
            xml_.writeStartElement(QStringLiteral("text:span"));
            xml_.writeAttribute(QStringLiteral("text:style-name"), textStyle(italic));
            characters(s.text);
            xml_.writeEndElement();
        }
    }

    void footnote(const DraftFootnote& f)
    {
        // The counter runs across the whole document, so ids stay unique: the first note is
        // "ftn1", citation "1".
        const QString n = QString::number(++footnotes_);
        xml_.writeStartElement(QStringLiteral("text:note"));
        xml_.writeAttribute(QStringLiteral("text:id"), QStringLiteral("ftn") + n);
        xml_.writeAttribute(QStringLiteral("text:note-class"), QStringLiteral("footnote"));
        xml_.writeTextElement(QStringLiteral("text:note-citation"), n);
        xml_.writeStartElement(QStringLiteral("text:note-body"));
        xml_.writeStartElement(QStringLiteral("text:p"));
        xml_.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("Footnote"));
        // A footnote without a note writes only its citation into the single opened paragraph.
        if (f.note) {
            for (const richtext::Paragraph& p : *f.note) {
                // Each paragraph after the first closes the previous text:p and opens a new one.
                // The first paragraph uses the text:p opened above.
                if (&p != &f.note->front()) {
                    xml_.writeEndElement();
                    xml_.writeStartElement(QStringLiteral("text:p"));
                    xml_.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("Footnote"));
                }
                spans(p);
            }
            // A space separates the note's text from its citation only when both are present.
            if (!f.citation.isEmpty())
                characters(QStringLiteral(" "));
        }
        citation(f.citation);
        // These close, in order, the last text:p, text:note-body and text:note.
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    // An automatic paragraph style for an alignment; none needed for the default.
    QString paragraphStyle(const QString& alignment, const QString& parent)
    {
        // The default alignment needs no automatic style, so the paragraph names its parent
        // directly.
        if (alignment.isEmpty())
            return parent;
        // operator[] inserts the key before size() is read. The first alignment therefore becomes
        // "P1", the second "P2", and a repeated alignment keeps its name. Every P style takes
        // Text_20_body as its parent in contentHead.
        QString& name = paragraphStyles_[alignment];
        if (name.isEmpty())
            name = QStringLiteral("P%1").arg(paragraphStyles_.size());
        return name;
    }

    // An automatic text style for a character format: its properties as ODF attributes.
    QString textStyle(const richtext::TextFormat& f)
    {
        // Runs come in a handful of formats: the last one asked about is answered at once.
        if (lastFormat_ && *lastFormat_ == f)
            return lastStyle_;
        // The cache holds only the last format. Alternating formats fall through to newTextStyle,
        // which still reuses existing styles through its index.
        lastFormat_ = f;
        lastStyle_ = newTextStyle(f);
        return lastStyle_;
    }

    QString newTextStyle(const richtext::TextFormat& f)
    {
        // The properties are gathered in a fixed order, so equal formats give equal keys below.
        QList<std::pair<QString, QString>> properties;
        if (f.bold)
            properties << std::pair(QStringLiteral("fo:font-weight"), QStringLiteral("bold"));
        if (f.italic)
            properties << std::pair(QStringLiteral("fo:font-style"), QStringLiteral("italic"));
        if (f.underline) {
            properties << std::pair(QStringLiteral("style:text-underline-style"), QStringLiteral("solid"));
            properties << std::pair(QStringLiteral("style:text-underline-width"), QStringLiteral("auto"));
            properties << std::pair(QStringLiteral("style:text-underline-color"), QStringLiteral("font-color"));
        }
        if (f.strike)
            properties << std::pair(QStringLiteral("style:text-line-through-style"), QStringLiteral("solid"));
        // A positive vertical gives superscript and a negative one subscript, each at 58% size.
        if (f.vertical)
            properties << std::pair(QStringLiteral("style:text-position"),
                                    f.vertical > 0 ? QStringLiteral("super 58%") : QStringLiteral("sub 58%"));
        // A family or size equal to the body's, or a size of 0, is left out. Such a run inherits
        // from its paragraph, and may need no style at all.
        if (!f.family.isEmpty() && f.family != settings_.bodyFont)
            properties << std::pair(QStringLiteral("fo:font-family"), f.family);
        if (f.points > 0 && f.points != settings_.bodyPoints)
            properties << std::pair(QStringLiteral("fo:font-size"), QString::number(f.points) + QStringLiteral("pt"));
        if (f.color.isValid())
            properties << std::pair(QStringLiteral("fo:color"), f.color.name());
        // An empty name tells spans to write the run without a span.
        if (properties.isEmpty())
            return {};
        // The key joins every property, for example "fo:font-weight=bold;fo:font-style=italic;".
        // Two formats that differ only in values the ODF leaves out share one style.
        QString key;
        for (const auto& [name, value] : properties)
            key += name + QLatin1Char('=') + value + QLatin1Char(';');
        auto it = textStyleIndex_.constFind(key);
        if (it == textStyleIndex_.cend()) {
            // Names count from 1 in order of first use: "T1", "T2", and so on. The index maps each
            // key to its position in textStyles_.
            textStyles_.append({QStringLiteral("T%1").arg(textStyles_.size() + 1), properties});
            it = textStyleIndex_.insert(key, int(textStyles_.size()) - 1);
        }
        return textStyles_[*it].first;
    }

    // content.xml up to its body: the automatic styles the body used.
    QByteArray contentHead() const
    {
        QByteArray bytes;
        // The head is written separately from body_ because these styles are known only after the
        // whole body has been streamed.
        QXmlStreamWriter head(&bytes);
        head.writeStartDocument();
        head.writeNamespace(QString::fromLatin1(kOffice), QStringLiteral("office"));
        head.writeNamespace(QString::fromLatin1(kStyle), QStringLiteral("style"));
        head.writeNamespace(QString::fromLatin1(kText), QStringLiteral("text"));
        head.writeNamespace(QString::fromLatin1(kFo), QStringLiteral("fo"));
        head.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("document-content"));
        head.writeAttribute(QString::fromLatin1(kOffice), QStringLiteral("version"), QStringLiteral("1.2"));
        head.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("automatic-styles"));
        // Paragraph styles come out in the QMap's key order, which is alphabetical by alignment.
        for (auto it = paragraphStyles_.cbegin(); it != paragraphStyles_.cend(); ++it) {
            head.writeStartElement(QStringLiteral("style:style"));
            head.writeAttribute(QStringLiteral("style:name"), it.value());
            head.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
            head.writeAttribute(QStringLiteral("style:parent-style-name"), QStringLiteral("Text_20_body"));
            // Attributes written after writeEmptyElement belong to that empty element.
            head.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
            head.writeAttribute(QStringLiteral("fo:text-align"), it.key());
            head.writeEndElement();
        }
        for (auto it = textStyles_.cbegin(); it != textStyles_.cend(); ++it) {
            head.writeStartElement(QStringLiteral("style:style"));
            head.writeAttribute(QStringLiteral("style:name"), it->first);
            head.writeAttribute(QStringLiteral("style:family"), QStringLiteral("text"));
            head.writeEmptyElement(QStringLiteral("style:text-properties"));
            // Each text style's properties become the attributes of its style:text-properties
            // element.
            for (const auto& [name, value] : it->second)
                head.writeAttribute(name, value);
            head.writeEndElement();
        }
        head.writeEndElement();
        head.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("body"));
        head.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("text"));
        // The office:text start tag is left open. finish appends the streamed body and the closing
        // tags after these bytes.
        head.writeCharacters(QString()); // closes the start tag, so the body can follow as bytes
        return bytes;
    }

    QIODevice& sink_;
    // settings_ is held by value, so the writer does not depend on the caller's object staying
    // alive.
    const DraftSettings settings_;
    // Packed as it comes; its automatic styles, known at the end, go before it.
    DeflatedText body_;
    // body_ is declared before xml_, so it is constructed first and already exists when xml_ is
    // bound to it.
    XmlOut xml_{body_};
    // Each alignment maps to its automatic paragraph style name, "P" followed by a number.
    QMap<QString, QString> paragraphStyles_;                                     // alignment -> name
    QVector<std::pair<QString, QList<std::pair<QString, QString>>>> textStyles_; // in the order first used
    // Maps a text style's property key to its index in textStyles_.
    QHash<QString, int> textStyleIndex_;
    // The last format textStyle was asked about, paired with lastStyle_, its answer.
    std::optional<richtext::TextFormat> lastFormat_;
    QString lastStyle_;
    // The number of the last footnote written, used for both text:id and text:note-citation.
    int footnotes_ = 0;
    // The contents entries gathered until endContents writes them.
    ContentsEntries contents_;
};

} // namespace

std::unique_ptr<DraftWriter> OdtWriter(QIODevice& sink, const DraftSettings& settings)
{
    return std::make_unique<Odt>(sink, settings);
}

} // namespace exporter
