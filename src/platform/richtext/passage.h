#pragma once

#include <QColor>
#include <QString>
#include <Qt>
#include <vector>

class QTextDocument;

// Formatted text as plain values: what the RTF reader makes of a Note when no editor
// shows it, many times faster than a QTextDocument, and what the writers write.
namespace richtext {

struct TextFormat {
    QString family; // empty: the document's font
    double points = 12;
    bool bold = false, italic = false, underline = false, strike = false;
    int vertical = 0; // 1 superscript, -1 subscript
    QColor color;     // invalid: the text's default colour
    bool operator==(const TextFormat&) const = default;
};

struct TextRun {
    QString text;
    TextFormat format;
};

struct Paragraph {
    Qt::Alignment align = Qt::AlignLeft;
    // A list item of a document's own list: its label ("•", "3.") and the list's
    // indent. A list read from RTF keeps its label in the text instead.
    QString label;
    int listIndent = 0;
    std::vector<TextRun> runs;

    QString text() const;
};

// Never without a paragraph; the last one has no paragraph mark.
using Passage = std::vector<Paragraph>;

// True when the passage holds no characters at all.
bool isEmpty(const Passage& passage);

// The document's paragraphs and runs, its default font spelled out.
Passage passageOf(const QTextDocument& document);

} // namespace richtext
