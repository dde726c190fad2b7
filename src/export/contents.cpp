/*
 * Reads the level 1 and 2 headings back out of a Word or OpenDocument file that pandoc has made
 * and writes them into its table of contents. FillContents takes the main document part from the
 * package and collects its headings with headingsOf. For Word it swaps pandoc's empty TOC field
 * paragraph for the paragraphs WriteWordContents makes; for OpenDocument it inserts the table
 * WriteOdtContents makes after the title. The part is then put back into the package, so the table
 * lists the headings the same part holds.
 */
#include "export/contents.h"

#include "export/zippackage.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

namespace exporter {

namespace {

// Serves both as the name of the OpenDocument table and as the text of its title paragraph.
const QString kTitle = QStringLiteral("Table of Contents");

// The largest document part read back: a draft of many thousands of Notes.
constexpr qint64 kLargestPart = qint64(1) << 30;

// The headings of a document part, in order: a Word paragraph in a heading style, an
// OpenDocument heading, without the footnotes they hold.
ContentsEntries headingsOf(const QByteArray& part, bool word)
{
    ContentsEntries entries;
    QXmlStreamReader xml(part);
    int level = 0;       // inside a heading of that level
    bool inText = !word; // inside text a heading shows (Word keeps it in w:t)
    int inNote = 0;      // inside a footnote, so many deep
    QString text;
    const QString paragraph = word ? QStringLiteral("w:p") : QStringLiteral("text:h");
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (token == QXmlStreamReader::StartElement) {
            if (name == paragraph) {
                // The level is reset at each paragraph start. Word sets it later from w:pStyle,
                // which comes in the paragraph's properties; OpenDocument takes it at once from
                // the outline-level attribute.
                level = word ? 0 : xml.attributes().value(QLatin1String("text:outline-level")).toInt();
                text.clear();
            } else if (word && name == QLatin1String("w:pStyle")) {
                const QStringView style = xml.attributes().value(QLatin1String("w:val"));
                // Only Heading1 and Heading2 count, and the last character's digit gives the
                // level, so Heading2 gives 2.
                if (style == QLatin1String("Heading1") || style == QLatin1String("Heading2"))
                    level = style.back().digitValue();
            } else if (word && name == QLatin1String("w:t")) {
                inText = true;
            } else if (name == QLatin1String("text:note")) {
                // A counter, so that each note end undoes exactly one note start.
                ++inNote;
            }
        } else if (token == QXmlStreamReader::Characters && level && inText && !inNote) {
            // Text is kept only inside a heading, inside w:t for Word, and outside any note. For
            // <text:h text:outline-level="2">Rome<text:note>…</text:note> and Carthage</text:h> it
            // is "Rome and Carthage".
            text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            // Headings of level 3 or deeper and blank ones are dropped; simplified folds runs of
            // spaces and line breaks into single spaces.
            if (name == paragraph && level >= 1 && level <= 2 && !text.trimmed().isEmpty())
                entries.append({level, text.simplified()});
            if (name == paragraph)
                level = 0;
            else if (word && name == QLatin1String("w:t"))
                inText = false;
            else if (name == QLatin1String("text:note"))
                --inNote;
        }
    }
    return entries;
}

QByteArray written(const std::function<void(XmlOut&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The XmlOut is destroyed in its own scope before the buffer is read, so whatever it
        // writes as it goes out is in the returned bytes.
        XmlOut xml(buffer);
        write(xml);
    }
    return buffer.data();
}

} // namespace

void WriteWordContents(XmlOut& xml, const ContentsEntries& entries)
{
    const auto fieldChar = [&xml](const char* type) {
        xml.writeStartElement(QStringLiteral("w:r"));
        xml.writeEmptyElement(QStringLiteral("w:fldChar"));
        xml.writeAttribute(QStringLiteral("w:fldCharType"), QString::fromLatin1(type));
        xml.writeEndElement();
    };
    // The entries stand between the field's start and its end, as a word processor
    // leaves them after an update.
    const qsizetype paragraphs = std::max<qsizetype>(1, entries.size());
    // There is always at least one paragraph, since the field's begin and end need somewhere to
    // stand. With no headings a single empty TOC1 paragraph holds the whole field; with three, the
    // first paragraph opens it and the third closes it.
    for (qsizetype i = 0; i < paragraphs; ++i) {
        xml.writeStartElement(QStringLiteral("w:p"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        xml.writeEmptyElement(QStringLiteral("w:pStyle"));
        xml.writeAttribute(QStringLiteral("w:val"),
                           QStringLiteral("TOC%1").arg(entries.isEmpty() ? 1 : entries[i].first));
        xml.writeEndElement();
        if (i == 0) {
            fieldChar("begin");
            xml.writeStartElement(QStringLiteral("w:r"));
            xml.writeStartElement(QStringLiteral("w:instrText"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            // The field asks for outline levels 1 to 2, the same range headingsOf collects.
            xml.writeCharacters(QStringLiteral(" TOC \\o \"1-2\" \\h \\z \\u "));
            xml.writeEndElement();
            xml.writeEndElement();
            // What stands between separate and end is the field's shown result: the entries
            // themselves.
            fieldChar("separate");
        }
        if (!entries.isEmpty()) {
            xml.writeStartElement(QStringLiteral("w:r"));
            xml.writeStartElement(QStringLiteral("w:t"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(entries[i].second);
            xml.writeEndElement();
            xml.writeEndElement();
        }
        if (i + 1 == paragraphs)
            fieldChar("end");
        xml.writeEndElement();
    }
}

void WriteOdtContents(XmlOut& xml, const ContentsEntries& entries)
{
    const auto paragraph = [&xml](const QString& style, const QString& text) {
        xml.writeStartElement(QStringLiteral("text:p"));
        xml.writeAttribute(QStringLiteral("text:style-name"), style);
        xml.writeCharacters(text);
        xml.writeEndElement();
    };
    xml.writeStartElement(QStringLiteral("text:table-of-content"));
    xml.writeAttribute(QStringLiteral("text:name"), kTitle);
    // The source part tells a word processor how to rebuild the table: up to outline level 2, with
    // an entry template for each level. The index body holds the entries as they are now.
    xml.writeStartElement(QStringLiteral("text:table-of-content-source"));
    xml.writeAttribute(QStringLiteral("text:outline-level"), QStringLiteral("2"));
    xml.writeStartElement(QStringLiteral("text:index-title-template"));
    xml.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("Contents_20_Heading"));
    xml.writeCharacters(kTitle);
    xml.writeEndElement();
    for (int level = 1; level <= 2; ++level) {
        xml.writeStartElement(QStringLiteral("text:table-of-content-entry-template"));
        xml.writeAttribute(QStringLiteral("text:outline-level"), QString::number(level));
        xml.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("Contents_20_%1").arg(level));
        xml.writeEmptyElement(QStringLiteral("text:index-entry-text"));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // source
    xml.writeStartElement(QStringLiteral("text:index-body"));
    xml.writeStartElement(QStringLiteral("text:index-title"));
    xml.writeAttribute(QStringLiteral("text:name"), kTitle + QStringLiteral("_Head"));
    paragraph(QStringLiteral("Contents_20_Heading"), kTitle);
    xml.writeEndElement();
    for (const auto& [level, text] : entries)
        paragraph(QStringLiteral("Contents_20_%1").arg(level), text);
    xml.writeEndElement(); // index-body
    xml.writeEndElement();
}

bool FillContents(const QString& path, bool word)
{
    const char* part = word ? "word/document.xml" : "content.xml";
    // Up to 1 GB of the main part is read; null means the package or its part could not be read,
    // which the caller reports.
    const std::optional<QByteArray> document = ReadPart(path, part, kLargestPart);
    if (!document)
        return false;
    const ContentsEntries entries = headingsOf(*document, word);
    QByteArray filled = *document;
    if (word) {
        // pandoc's field: its start, instruction, separator and end in one run, nothing between.
        static const QRegularExpression field(QStringLiteral(
            R"(<w:p><w:r><w:fldChar w:fldCharType="begin"[^>]*/><w:instrText[^>]*>TOC [^<]*</w:instrText>)"
            R"(<w:fldChar w:fldCharType="separate" ?/><w:fldChar w:fldCharType="end" ?/></w:r></w:p>)"));
        // The match runs on text but the replacement works on bytes. The matched text is turned
        // back into UTF-8 and looked up, and since the pattern took the first match, indexOf finds
        // the same place.
        const QRegularExpressionMatch m = field.match(QString::fromUtf8(*document));
        if (!m.hasMatch())
            return true; // no contents asked for
        const QByteArray before = m.captured().toUtf8();
        filled.replace(filled.indexOf(before), before.size(),
                       written([&](XmlOut& xml) { WriteWordContents(xml, entries); }));
    } else {
        // After the title, or first in the text.
        static const QRegularExpression title(QStringLiteral(R"(<text:p text:style-name="Title">.*?</text:p>)"));
        const QString text = QString::fromUtf8(*document);
        const QRegularExpressionMatch m = title.match(text);
        // capturedEnd counts UTF-16 units while the insert needs a byte offset, so the text up to
        // it is measured in UTF-8. A title of "Café" ends one byte further in the bytes than in
        // the string.
        qsizetype at = m.hasMatch() ? QStringView(text).first(m.capturedEnd()).toUtf8().size() : -1;
        if (at < 0) {
            // Without a title the table goes right after the opening tag, which is found only in
            // exactly this form; if it is missing, nothing is inserted and false is returned.
            at = document->indexOf("<office:text>");
            if (at < 0)
                return false;
            // sizeof counts the literal's terminating null, so 14 - 1 = 13 steps past the
            // 13-character tag.
            at += qsizetype(sizeof "<office:text>") - 1;
        }
        filled.insert(at, written([&](XmlOut& xml) { WriteOdtContents(xml, entries); }));
    }
    // The part is written back only once the headings are placed, and the result of writing it is
    // the caller's success or failure.
    return ReplacePart(path, part, filled);
}

} // namespace exporter
