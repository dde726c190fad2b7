/*
 * Turns a Passage's paragraphs and runs into RTF bytes, and a whole QTextDocument into a complete
 * RTF file or into plain text. writeRtfBody writes each paragraph's control words and one brace
 * group per run, asking RtfTables for font and colour numbers as it goes. The tables therefore
 * grow while the body is written, and their header can only be built afterwards; writeRtf does
 * exactly that and puts the header in front. escapeRtfText is shared by run text, list labels and
 * font names.
 */
#include "platform/richtext/rtfwriter.h"

#include <QColor>
#include <QTextDocument>
#include <charconv>
#include <cmath>
#include <string_view>

namespace richtext {

namespace {

void appendNumber(QByteArray& out, long long n)
{
    char digits[24];
    // Twenty-four characters hold any long long with its sign, so the conversion always fits.
    const auto written = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, written.ptr - digits);
}

} // namespace

void escapeRtfText(QByteArray& out, QStringView text)
{
    // Written in place: no character takes more than "\u-32768\'3f".
    const qsizetype at = out.size();
    out.resize(at + text.size() * 11);
    char* to = out.data() + at;
    const auto put = [&to](std::string_view s) { to = std::copy(s.begin(), s.end(), to); };
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Printable ASCII passes through as itself. Control characters other than tab and newline
        // match no branch and are written as nothing.
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                *to++ = '\\';
            *to++ = char(c);
        } else if (c == '\t') {
            put("\\tab ");
        } else if (c == QChar::LineSeparator || c == '\n') {
            put("\\line ");
        } else if (c == QChar::Nbsp) {
            put("\\~");
        } else if (c >= 0x80) {
            put("\\u");
            to = std::to_chars(to, to + 6, int(qint16(c))).ptr;
            put("\\'3f"); // "?" for a reader without Unicode, escaped as Word writes it: pandoc misreads a bare "?"
        }
    }
    out.resize(to - out.constData());
}

int RtfTables::font(const QString& family)
{
    if (family.isEmpty() && !fonts_.isEmpty())
        return 0; // no font named: the document's first
    if (last_ >= 0 && fonts_[last_] == family)
        return last_; // runs come in the same font, mostly
    // A new family is appended, so its number is its position and never changes for this table.
    // With no fonts yet, even an empty family becomes font 0.
    qsizetype i = fonts_.indexOf(family);
    if (i < 0) {
        fonts_ << family;
        i = fonts_.size() - 1;
    }
    last_ = int(i);
    return last_;
}

int RtfTables::color(const QColor& color)
{
    qsizetype i = colors_.indexOf(color);
    if (i < 0) {
        colors_ << color;
        i = colors_.size() - 1;
    }
    // Numbers start at 1 because the header's colour table opens with an empty entry, which RTF
    // reads as the automatic colour.
    return int(i) + 1;
}

QByteArray RtfTables::header() const
{
    QByteArray out = "{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        // This gives, for example, "{\f0\fnil Arial;}"; braces and backslashes in a family name
        // are escaped like text.
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        escapeRtfText(out, fonts_[i]);
        out += ";}";
    }
    out += "}{\\colortbl ;";
    for (const QColor& c : colors_)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
               + QByteArray::number(c.blue()) + ';';
    out += "}";
    return out;
}

void writeRtfBody(QByteArray& out, const Passage& passage, RtfTables& tables, const QByteArray& atEnd,
                  const std::function<void(QByteArray&)>& object, const QByteArray& paragraph)
{
    for (size_t i = 0; i < passage.size(); ++i) {
        const Paragraph& p = passage[i];
        // \pard resets paragraph formatting, so nothing carries over from the previous paragraph;
        // the caller's `paragraph` words follow it.
        out += "\\pard";
        out += paragraph;
        if (p.align & Qt::AlignHCenter)
            out += "\\qc";
        else if (p.align & Qt::AlignRight)
            out += "\\qr";
        else if (p.align & Qt::AlignJustify)
            out += "\\qj";
        else
            out += "\\ql";
        if (!p.label.isEmpty()) {
            // This writes a hanging indent of 360 twips per list level: listIndent 0 gives \li360
            // and 1 gives \li720. \fi-360 pulls the first line back one step, so the label and its
            // tab sit left of the text.
            out += "\\fi-360\\li";
            appendNumber(out, 360 * (p.listIndent + 1));
            out += "{\\pntext ";
            escapeRtfText(out, p.label);
            out += "\\tab}";
        }
        // The space ends the last control word, so the text that follows can't be read as part of
        // it.
        out += ' ';
        const auto group = [&](QStringView text, const TextFormat& f) {
            out += "{\\f";
            appendNumber(out, tables.font(f.family));
            out += "\\fs";
            // \fs counts half-points: 10.5 pt gives \fs21, and 11.25 pt gives 22.5, which rounds
            // to \fs23.
            appendNumber(out, std::lround(f.points * 2));
            if (f.bold)
                out += "\\b";
            if (f.italic)
                out += "\\i";
            if (f.underline)
                out += "\\ul";
            if (f.strike)
                out += "\\strike";
            if (f.vertical)
                out += f.vertical > 0 ? "\\super" : "\\sub";
            // An invalid colour writes no \cf, so the run keeps the automatic colour.
            if (f.color.isValid()) {
                out += "\\cf";
                appendNumber(out, tables.color(f.color));
            }
            out += ' ';
            escapeRtfText(out, text);
            out += '}';
        };
        p.forEachRun([&](const TextRun& run) {
            QStringView text = run.text;
            for (qsizetype at; object && (at = text.indexOf(QChar::ObjectReplacementCharacter)) >= 0;
                 text = text.sliced(at + 1)) {
                if (at > 0)
                    group(text.first(at), run.format);
                object(out);
            }
            if (!text.isEmpty() || !object)
                group(text, run.format);
        });
        // The last paragraph gets no \par, so `atEnd` lands inside it and the caller decides how
        // the document closes.
        if (i + 1 < passage.size())
            out += "\\par\n";
    }
    out += atEnd;
}

QByteArray writeRtf(const QTextDocument& document)
{
    RtfTables tables;
    // Registered first, the document's default font becomes \f0: the font that \deff0 names and
    // that runs with no family get.
    tables.font(document.defaultFont().family());
    QByteArray body;
    writeRtfBody(body, passageOf(document), tables);
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1" + tables.header() + "\n" + body + "}";
}

QString plainText(const QTextDocument& document)
{
    QString text = document.toPlainText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    text.remove(QChar(0x00AD)); // an optional hyphen shows only where a line breaks
    // The empty paragraph after a document's last paragraph mark is no text.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace richtext
