// The draft as Markdown the way pandoc reads it: a YAML title block, "#" headings,
// emphasis, lists, footnotes as [^n] and the bibliography as the last section.

#include "export/draft.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace exporter {

namespace {

// Every ASCII punctuation character may be escaped; these would otherwise be markup.
QString escaped(const QString& text)
{
    static const auto kMarkup = [] {
        std::array<bool, 128> marks{};
        for (const char c : std::string_view("\\`*_{}[]<>#|~^$&@"))
            marks[size_t(c)] = true;
        return marks;
    }();
    const auto plain = [](QChar c) { return (c.unicode() >= 128 || !kMarkup[c.unicode()]) && c != QChar::LineSeparator; };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c.unicode() < 128 && kMarkup[c.unicode()])
            out += QLatin1Char('\\');
        if (c == QChar::LineSeparator)
            out += QStringLiteral("\\\n");
        else
            out += c;
    }
    return out;
}

QString spansText(const Spans& spans)
{
    QString out;
    for (const Span& s : spans)
        out += s.italic ? QLatin1Char('*') + escaped(s.text) + QLatin1Char('*') : escaped(s.text);
    return out;
}

// A run with its emphasis; blanks stay outside the marks, where pandoc wants them.
QString runText(const QString& text, const richtext::TextFormat& f)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return escaped(text);
    QString inner = escaped(trimmed);
    if (f.strike)
        inner = QStringLiteral("~~") + inner + QStringLiteral("~~");
    if (f.italic)
        inner = QLatin1Char('*') + inner + QLatin1Char('*');
    if (f.bold)
        inner = QStringLiteral("**") + inner + QStringLiteral("**");
    if (f.underline)
        inner = QLatin1Char('[') + inner + QStringLiteral("]{.underline}");
    const qsizetype end = text.size() - start - trimmed.size();
    return text.left(start) + inner + text.right(end);
}

// A paragraph that would read as a list item ("- x", "+ x", "1. x") is not one.
QString startsNoList(QString line)
{
    if (line.startsWith(QLatin1Char('-')) || line.startsWith(QLatin1Char('+')))
        return QLatin1Char('\\') + line;
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    if (digits > 0 && digits < line.size() && (line[digits] == QLatin1Char('.') || line[digits] == QLatin1Char(')')))
        line.insert(digits, QLatin1Char('\\'));
    return line;
}

// The length of a list item's label with its tab ("•\t", "12.\t") at the start of a
// paragraph's first run, as a list read from RTF brings it; 0 for other paragraphs.
qsizetype listMarkLength(const richtext::Paragraph& p)
{
    if (p.runs.empty())
        return 0;
    const QString& text = p.runs.front().text;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 1 || tab > 6)
        return 0;
    static const QString bullets = QStringLiteral("\u2022\u00B7\u25AA\u25CF\u25CB\u25A0\u2013-*o");
    if (tab == 1 && bullets.contains(text.front()))
        return 2;
    qsizetype digits = 0;
    while (digits < tab && text[digits].isDigit())
        ++digits;
    const bool numbered = digits > 0 && digits + 1 == tab && (text[digits] == QLatin1Char('.') || text[digits] == QLatin1Char(')'));
    return numbered ? tab + 1 : 0;
}

// A list item's label taken from its text, as the Markdown list mark to write instead.
QString takeListMark(richtext::Paragraph& p)
{
    const qsizetype length = listMarkLength(p);
    if (length == 0)
        return {};
    QString& text = p.runs.front().text;
    const QString mark = text.front().isDigit() ? text.left(length - 2) + QStringLiteral(". ") : QStringLiteral("- ");
    text.remove(0, length);
    return mark;
}

QString paragraphText(const richtext::Paragraph& paragraph)
{
    QString out;
    for (const richtext::TextRun& run : paragraph.runs)
        out += runText(run.text, run.format);
    return out;
}

class Markdown : public DraftWriter {
public:
    explicit Markdown(QIODevice& sink) : sink_(sink) {}

    void begin(const QString& title, const QString& date) override
    {
        const auto yaml = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
        write(QStringLiteral("---\ntitle: ") + yaml(title) + QStringLiteral("\ndate: ") + yaml(date) + QStringLiteral("\n---\n\n"));
    }

    void heading(int level, const QString& text) override
    {
        write(QString(level, QLatin1Char('#')) + QLatin1Char(' ') + escaped(text) + QStringLiteral("\n\n"));
    }

    void body(const richtext::Passage& note, const QVector<DraftFootnote>& footnotes) override
    {
        QStringList marks, definitions;
        for (const DraftFootnote& f : footnotes) {
            const QString mark = QStringLiteral("[^%1]").arg(++footnoteCount_);
            marks << mark;
            QStringList parts;
            if (f.note) {
                for (const richtext::Paragraph& p : *f.note)
                    parts << paragraphText(p);
            }
            if (!f.citation.isEmpty())
                parts << spansText(f.citation);
            definitions << mark + QStringLiteral(": ") + parts.join(QStringLiteral("\n\n    "));
        }
        QString text;
        for (size_t i = 0; i < note.size(); ++i) {
            if (listMarkLength(note[i]) > 0) {
                richtext::Paragraph item = note[i];
                const QString mark = takeListMark(item);
                const bool lastItem = i + 1 == note.size() || listMarkLength(note[i + 1]) == 0;
                text += mark + paragraphText(item) + (lastItem ? QStringLiteral("\n\n") : QStringLiteral("\n"));
                continue;
            }
            const QString line = paragraphText(note[i]);
            if (!line.trimmed().isEmpty()) {
                text += startsNoList(line) + QStringLiteral("\n\n");
            }
        }
        if (text.isEmpty())
            text = QStringLiteral("\n\n");
        text.chop(2);
        write(text + marks.join(QString()) + QStringLiteral("\n\n"));
        if (!definitions.isEmpty())
            write(definitions.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n"));
    }

    void bibliography(const QVector<Spans>& entries) override
    {
        heading(1, QStringLiteral("Bibliography"));
        for (const Spans& entry : entries)
            write(spansText(entry) + QStringLiteral("\n\n"));
    }

    bool finish() override { return !failed_; }

private:
    void write(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        failed_ = failed_ || sink_.write(bytes) != bytes.size();
    }

    QIODevice& sink_;
    int footnoteCount_ = 0;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<DraftWriter> MarkdownWriter(QIODevice& sink) { return std::make_unique<Markdown>(sink); }

} // namespace exporter
