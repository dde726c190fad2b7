/*
 * Turns formatted text into plain Paragraph values. A Paragraph keeps its text once and its runs
 * as lengths into it, each with an index into a small table of formats. append merges runs or
 * reuses formats as text arrives, and forEachRun rebuilds views from the lengths. passageOf fills
 * paragraphs from a QTextDocument's blocks and fragments.
 */
#include "platform/richtext/passage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <algorithm>

namespace richtext {

void Paragraph::append(QStringView text, const TextFormat& format)
{
    text_ += text;
    if (!spans_.empty() && formats_[size_t(spans_.back().format)] == format) {
        spans_.back().length += text.size();
        return;
    }
    // A paragraph goes back to a format it used a moment ago far more often than to
    // one of long before: only the last few are looked for.
    int index = -1;
    // Only the last eight entries are searched: with ten formats, indices 9 to 2. A match at index
    // 1 is missed and appended again, which costs space only.
    for (int i = int(formats_.size()) - 1; i >= 0 && i >= int(formats_.size()) - 8 && index < 0; --i) {
        if (formats_[size_t(i)] == format)
            index = i;
    }
    if (index < 0) {
        formats_.push_back(format);
        index = int(formats_.size()) - 1;
    }
    spans_.push_back({text.size(), index});
}

void Paragraph::removeStart(qsizetype length)
{
    if (spans_.empty())
        return;
    // The removal is clamped to the first run, so a first run of 5 characters given removeStart(8)
    // loses 5 and keeps length 0.
    length = std::min(length, spans_.front().length);
    text_.remove(0, length);
    spans_.front().length -= length;
}

bool isEmpty(const Passage& passage)
{
    // True for no paragraphs, or one with no text; two empty paragraphs still hold a paragraph
    // mark.
    return passage.size() <= 1
           && std::all_of(passage.cbegin(), passage.cend(), [](const Paragraph& p) { return p.text().isEmpty(); });
}

namespace {

// A list item's label as a word processor shows it.
QString listLabel(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    // In Qt's style enum, disc, circle and square lie above ListDecimal and get a bullet; all
    // other styles are numbered from itemNumber, which counts from 0.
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
    // A demibold weight lies below QFont::Bold and counts as not bold.
    format.bold = f.fontWeight() >= QFont::Bold;
    format.italic = f.fontItalic();
    format.underline = f.fontUnderline();
    format.strike = f.fontStrikeOut();
    format.vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                      : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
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
            p.append(it.fragment().text(), formatOf(it.fragment().charFormat(), document));
    }
    // Keeps the Passage rule of at least one paragraph.
    if (passage.empty())
        passage.emplace_back();
    return passage;
}

} // namespace richtext
