#include "platform/richtext/rtfwriter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <charconv>
#include <cmath>

namespace richtext {

namespace {

QString familyOf(const QTextCharFormat& f, const QTextDocument& doc)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? doc.defaultFont().family() : families.first();
}

// A list item's label as a word processor shows it.
QByteArray listLabel(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (list->format().style() > QTextListFormat::ListDecimal) // a bullet
        return "\\u8226?";
    return QByteArray::number(list->itemNumber(block) + 1) + '.';
}

} // namespace

void escapeRtfText(QByteArray& out, const QString& text)
{
    const auto plain = [](char16_t c) { return c >= 0x20 && c < 0x80 && c != '\\' && c != '{' && c != '}'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Runs of plain ASCII, most of any text, go over whole.
        qsizetype end = i;
        while (end < text.size() && plain(text[end].unicode()))
            ++end;
        if (end > i) {
            out += QStringView(text).sliced(i, end - i).toLatin1();
            i = end;
            if (i == text.size())
                break;
        }
        const char16_t c = text[i].unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator || c == '\n') {
            out += "\\line ";
        } else if (c == QChar::Nbsp) {
            out += "\\~";
        } else if (c >= 0x20 && c < 0x80) {
            out += char(c);
        } else if (c >= 0x80) {
            char number[8];
            const auto written = std::to_chars(number, number + sizeof number, int(qint16(c)));
            out += "\\u";
            out.append(number, written.ptr - number);
            out += '?';
        }
    }
}

int RtfTables::font(const QString& family)
{
    if (family.isEmpty() && !fonts_.isEmpty())
        return 0; // no font named: the document's first
    qsizetype i = fonts_.indexOf(family);
    if (i < 0) {
        fonts_ << family;
        i = fonts_.size() - 1;
    }
    return int(i);
}

int RtfTables::color(const QColor& color)
{
    qsizetype i = colors_.indexOf(color);
    if (i < 0) {
        colors_ << color;
        i = colors_.size() - 1;
    }
    return int(i) + 1;
}

QByteArray RtfTables::header() const
{
    QByteArray out = "{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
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

void writeRtfBody(QByteArray& out, const QTextDocument& document, RtfTables& tables, const QByteArray& atEnd)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        out += "\\pard";
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            out += "\\qc";
        else if (align & Qt::AlignRight)
            out += "\\qr";
        else if (align & Qt::AlignJustify)
            out += "\\qj";
        else
            out += "\\ql";
        if (const QTextList* list = block.textList()) {
            out += "\\fi-360\\li" + QByteArray::number(360 * (list->format().indent() + 1));
            out += "{\\pntext " + listLabel(block) + "\\tab}";
        }
        out += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            out += "{\\f" + QByteArray::number(tables.font(familyOf(f, document)));
            const double points = f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
            out += "\\fs" + QByteArray::number(std::lround(points * 2));
            if (f.fontWeight() >= QFont::Bold)
                out += "\\b";
            if (f.fontItalic())
                out += "\\i";
            if (f.fontUnderline())
                out += "\\ul";
            if (f.fontStrikeOut())
                out += "\\strike";
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                out += "\\cf" + QByteArray::number(tables.color(f.foreground().color()));
            out += ' ';
            escapeRtfText(out, fragment.text());
            out += '}';
        }
        if (block.next().isValid())
            out += "\\par\n";
    }
    out += atEnd;
}

QByteArray writeRtf(const QTextDocument& document)
{
    RtfTables tables;
    tables.font(document.defaultFont().family());
    QByteArray body;
    writeRtfBody(body, document, tables);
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
