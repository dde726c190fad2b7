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

// A stretch of a paragraph's text in one format, as the paragraph lends it.
struct TextRun {
    QStringView text;
    const TextFormat& format;
};

class Paragraph {
public:
    Qt::Alignment align = Qt::AlignLeft;
    // A list item of a document's own list: its label ("•", "3.") and the list's
    // indent. A list read from RTF keeps its label in the text instead.
    QString label;
    int listIndent = 0;

    // Adds text in a format; it joins the last run when the format is the same, as a
    // document joins them.
    void append(QStringView text, const TextFormat& format);
    bool hasRuns() const { return !spans_.empty(); }
    const QString& text() const { return text_; }
    QStringView firstRun() const
    {
        return spans_.empty() ? QStringView() : QStringView(text_).first(spans_.front().length);
    }
    // Takes the first characters out of the first run (a list label).
    void removeStart(qsizetype length);
    // Changes the format of every run in place: f(TextFormat&).
    template <typename F> void changeFormats(F&& f)
    {
        for (TextFormat& format : formats_)
            f(format);
    }

    // Calls f(TextRun) for each run in order.
    template <typename F> void forEachRun(F&& f) const
    {
        qsizetype at = 0;
        for (const Span& s : spans_) {
            f(TextRun{QStringView(text_).sliced(at, s.length), formats_[size_t(s.format)]});
            at += s.length;
        }
    }

private:
    // The text is kept once and the runs as lengths into it, with the few formats a
    // paragraph uses kept once each: a long Note costs little more than its text.
    struct Span {
        qsizetype length;
        int format;
    };
    QString text_;
    std::vector<Span> spans_;
    std::vector<TextFormat> formats_;
};

// Never without a paragraph; the last one has no paragraph mark.
using Passage = std::vector<Paragraph>;

// True when the passage holds no characters at all.
bool isEmpty(const Passage& passage);

// The document's paragraphs and runs, its default font spelled out.
Passage passageOf(const QTextDocument& document);

} // namespace richtext
