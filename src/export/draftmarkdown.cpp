// The draft as Markdown the way pandoc reads it: a YAML title block, "#" headings,
// emphasis, lists, footnotes as [^n] and the bibliography as the last section.

#include "export/draft.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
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

// A fragment with its emphasis; blanks stay outside the marks, where pandoc wants them.
QString fragmentText(const QString& text, const QTextCharFormat& f)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return escaped(text);
    QString inner = escaped(trimmed);
    if (f.fontStrikeOut())
        inner = QStringLiteral("~~") + inner + QStringLiteral("~~");
    if (f.fontItalic())
        inner = QLatin1Char('*') + inner + QLatin1Char('*');
    if (f.fontWeight() >= QFont::Bold)
        inner = QStringLiteral("**") + inner + QStringLiteral("**");
    if (f.fontUnderline())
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

QString blockText(const QTextBlock& block)
{
    QString out;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        out += fragmentText(it.fragment().text(), it.fragment().charFormat());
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

    void body(const QTextDocument& note, const QVector<DraftFootnote>& footnotes) override
    {
        QStringList marks, definitions;
        for (const DraftFootnote& f : footnotes) {
            const QString mark = QStringLiteral("[^%1]").arg(++footnoteCount_);
            marks << mark;
            QStringList parts;
            if (f.note) {
                for (QTextBlock b = f.note->begin(); b.isValid(); b = b.next())
                    parts << blockText(b);
            }
            if (!f.citation.isEmpty())
                parts << spansText(f.citation);
            definitions << mark + QStringLiteral(": ") + parts.join(QStringLiteral("\n\n    "));
        }
        QString text;
        for (QTextBlock b = note.begin(); b.isValid(); b = b.next()) {
            QString line = blockText(b);
            if (const QTextList* list = b.textList()) {
                const int depth = std::max(0, list->format().indent() - 1);
                const bool numbered = list->format().style() <= QTextListFormat::ListDecimal; // not a bullet
                const QString bullet = numbered ? QStringLiteral("%1. ").arg(list->itemNumber(b) + 1) : QStringLiteral("- ");
                line = QString(depth * 4, QLatin1Char(' ')) + bullet + line;
                const bool lastItem = !b.next().isValid() || b.next().textList() != list;
                text += line + (lastItem ? QStringLiteral("\n\n") : QStringLiteral("\n"));
            } else if (!line.trimmed().isEmpty()) {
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
