#include "platform/richtext/passage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <algorithm>

namespace richtext {

QString Paragraph::text() const
{
    QString out;
    for (const TextRun& run : runs)
        out += run.text;
    return out;
}

bool isEmpty(const Passage& passage)
{
    return passage.size() <= 1
        && std::all_of(passage.cbegin(), passage.cend(), [](const Paragraph& p) {
               return std::all_of(p.runs.cbegin(), p.runs.cend(), [](const TextRun& r) { return r.text.isEmpty(); });
           });
}

namespace {

// A list item's label as a word processor shows it.
QString listLabel(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (list->format().style() > QTextListFormat::ListDecimal) // a bullet
        return QStringLiteral("\u2022");
    return QString::number(list->itemNumber(block) + 1) + QLatin1Char('.');
}

TextFormat formatOf(const QTextCharFormat& f, const QTextDocument& document)
{
    TextFormat format;
    const QStringList families = f.fontFamilies().toStringList();
    format.family = families.isEmpty() ? document.defaultFont().family() : families.first();
    format.points = f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
    format.bold = f.fontWeight() >= QFont::Bold;
    format.italic = f.fontItalic();
    format.underline = f.fontUnderline();
    format.strike = f.fontStrikeOut();
    format.vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
        : f.verticalAlignment() == QTextCharFormat::AlignSubScript              ? -1
                                                                                 : 0;
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        format.color = f.foreground().color();
    return format;
}

} // namespace

Passage passageOf(const QTextDocument& document)
{
    Passage passage;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph& p = passage.emplace_back();
        p.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (const QTextList* list = block.textList()) {
            p.label = listLabel(block);
            p.listIndent = list->format().indent();
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            p.runs.push_back({it.fragment().text(), formatOf(it.fragment().charFormat(), document)});
    }
    if (passage.empty())
        passage.emplace_back();
    return passage;
}

} // namespace richtext
