// The draft as Markdown the way pandoc reads it: a YAML title block, "#" headings,
// emphasis, lists, footnotes as [^n] and the bibliography as the last section.

#include "export/draft.h"
#include "export/draftsettings.h"
#include "export/pandoccitations.h"
#include "platform/richtext/citationsyntax.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace exporter {

namespace {

// How a line break inside a text is written: as pandoc's hard line break in a paragraph,
// as a blank where Markdown has no second line (a heading, the title). Never as a bare
// line feed, which could end the paragraph and open a block of metadata.
enum class Breaks { Hard, Blank };

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// Every ASCII punctuation character may be escaped; these would otherwise be markup.
void appendEscaped(QString& out, QStringView text, Breaks breaks = Breaks::Hard)
{
    static const auto kMarkup = [] {
        std::array<bool, 128> marks{};
        for (const char c : std::string_view("\\`*_{}[]<>#|~^$&@"))
            marks[size_t(c)] = true;
        return marks;
    }();
    qsizetype from = 0;     // the characters before it go over whole
    bool lineStart = false; // after a hard break, where "-" or "=" would underline the line before as a heading
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = isLineBreak(c);
        const bool underline = lineStart && (c == u'-' || c == u'=');
        if (!lineBreak && !underline && (c >= 128 || !kMarkup[c])) {
            lineStart = lineStart && (c == u' ' || c == u'\t');
            continue;
        }
        out += text.sliced(from, i - from);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        from = i + 1;
        lineStart = lineBreak && breaks == Breaks::Hard;
        if (lineBreak) {
            out += breaks == Breaks::Hard ? QStringLiteral("\\\n") : QStringLiteral(" ");
            continue;
        }
        out += QLatin1Char('\\');
        out += QChar(c);
    }
    out += text.sliced(from);
}

QString escaped(QStringView text, Breaks breaks = Breaks::Hard)
{
    QString out;
    appendEscaped(out, text, breaks);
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
void appendRun(QString& out, QStringView text, const richtext::TextFormat& f)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || !(f.strike || f.italic || f.bold || f.underline || f.vertical)) {
        appendEscaped(out, text);
        return;
    }
    const qsizetype start = trimmed.data() - text.data();
    out += text.first(start);
    const std::pair<QStringView, QStringView> marks[] = {{u"[", u"]{.underline}"}, {u"**", u"**"}, {u"*", u"*"},
                                                         {u"~~", u"~~"},           {u"^", u"^"},   {u"~", u"~"}};
    const bool on[] = {f.underline, f.bold, f.italic, f.strike, f.vertical > 0, f.vertical < 0};
    for (int m = 0; m < 6; ++m) {
        if (on[m])
            out += marks[m].first;
    }
    if (f.vertical) // pandoc's super- and subscripts hold no bare blank
        out += escaped(trimmed).replace(QLatin1Char(' '), QStringLiteral("\\ "));
    else
        appendEscaped(out, trimmed);
    for (int m = 5; m >= 0; --m) {
        if (on[m])
            out += marks[m].second;
    }
    out += text.sliced(start + trimmed.size());
}

// A paragraph as pandoc reads it back as the same paragraph: its indent (a tab, four
// blanks: a code block) dropped, and a start that would make a list item ("- x", "1. x",
// "(1) x", "a. x", "iv) x") or a definition (": x") escaped.
QString asParagraph(QString line)
{
    static const QRegularExpression listLike(QStringLiteral("^\\(?(?:\\d+|[A-Za-z]|[ivxlcdmIVXLCDM]+)([.)])(?=\\s|$)"));
    qsizetype indent = 0;
    while (indent < line.size() && (line[indent] == QLatin1Char(' ') || line[indent] == QLatin1Char('\t')))
        ++indent;
    line.remove(0, indent);
    if (line.startsWith(QLatin1Char('-')) || line.startsWith(QLatin1Char('+')) || line.startsWith(QLatin1Char(':')))
        return QLatin1Char('\\') + line;
    const QRegularExpressionMatch m = listLike.match(line);
    if (m.hasMatch()) {
        line.insert(m.capturedStart(1), QLatin1Char('\\'));
        if (line.startsWith(QLatin1Char('(')))
            line.insert(0, QLatin1Char('\\'));
    }
    return line;
}

// The length of a list item's label with its tab ("•\t", "12.\t") at the start of a
// paragraph's first run, as a list read from RTF brings it; 0 for other paragraphs.
qsizetype listMarkLength(const richtext::Paragraph& p)
{
    const QStringView text = p.firstRun();
    if (text.isEmpty())
        return 0;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 1 || tab > 6)
        return 0;
    static const QString bullets = QStringLiteral("\u2022\u00B7\u25AA\u25CF\u25CB\u25A0\u2013-*o");
    if (tab == 1 && bullets.contains(text.front()))
        return 2;
    qsizetype digits = 0;
    while (digits < tab && text[digits].isDigit())
        ++digits;
    const bool numbered =
        digits > 0 && digits + 1 == tab && (text[digits] == QLatin1Char('.') || text[digits] == QLatin1Char(')'));
    return numbered ? tab + 1 : 0;
}

// A list item's label taken from its text, as the Markdown list mark to write instead.
QString takeListMark(richtext::Paragraph& p)
{
    const qsizetype length = listMarkLength(p);
    if (length == 0)
        return {};
    const QStringView text = p.firstRun();
    const QString mark =
        text.front().isDigit() ? text.first(length - 2).toString() + QStringLiteral(". ") : QStringLiteral("- ");
    p.removeStart(length);
    return mark;
}

// A citation typed in the text as pandoc's, under the key pandoc is given for its
// source; one naming a source the project lacks stays the text it is.
QString pandocCitation(const richtext::TextCitation& cite, QStringView typed, PandocCitations& citations)
{
    QStringList items;
    for (const richtext::CitedItem& item : cite.items) {
        const QString key = citations.keyOf(item.key);
        if (key.isEmpty()) {
            citations.noteUnknown(item.key);
            return escaped(typed);
        }
        items << escaped(item.prefix) + (item.suppressAuthor ? QStringLiteral("-@") : QStringLiteral("@")) + key
                     + escaped(item.suffix);
    }
    return cite.bracketed ? QLatin1Char('[') + items.join(QStringLiteral("; ")) + QLatin1Char(']')
                          : items.join(QString());
}

// A paragraph's text; with pandoc's citations, those typed in it written as pandoc's.
// Each footnote mark in it is written by `mark`.
QString paragraphText(const richtext::Paragraph& paragraph, PandocCitations* citations,
                      const std::function<QString()>& mark = {})
{
    QString out;
    const QList<richtext::TextCitation> cites =
        citations ? richtext::FindCitations(paragraph.text(),
                                            [citations](const QString& key) { return citations->knows(key); })
                  : QList<richtext::TextCitation>();
    richtext::WalkAroundCitations(
        paragraph, cites,
        [&](QStringView text, const richtext::TextFormat& format) {
            SplitAtMarks(
                text, [&](QStringView piece) { appendRun(out, piece, format); },
                [&] {
                    if (mark)
                        out += mark();
                });
        },
        [&](const richtext::TextCitation& cite, const richtext::TextFormat&) {
            out += pandocCitation(cite, QStringView(paragraph.text()).sliced(cite.start, cite.end - cite.start),
                                  *citations);
        });
    return out;
}

class Markdown : public DraftWriter {
public:
    Markdown(QIODevice& sink, const DraftSettings& settings, PandocCitations* citations)
        : sink_(sink), settings_(settings), citations_(citations)
    {
    }

    // The title, and the page the settings ask for as the metadata pandoc's writers read.
    void begin(const QString& title) override
    {
        // pandoc reads a text as Markdown: escaped first, then quoted for YAML.
        const auto yaml = [](const QString& text) {
            return QLatin1Char('\'') + escaped(text, Breaks::Blank).replace(QLatin1Char('\''), QStringLiteral("''"))
                   + QLatin1Char('\'');
        };
        const DraftSettings& s = settings_;
        QString head = QStringLiteral("---\ntitle: ") + yaml(title);
        head += QStringLiteral("\nmainfont: ") + yaml(s.bodyFont);
        head += QStringLiteral("\nfontsize: %1pt\nlinestretch: %2\npapersize: %3\ngeometry: margin=%4cm")
                    .arg(s.bodyPoints)
                    .arg(s.lineSpacing)
                    .arg(s.page == PageSize::A4 ? QStringLiteral("a4") : QStringLiteral("letter"))
                    .arg(s.marginCm);
        if (s.firstLineIndentCm > 0)
            head += QStringLiteral("\nindent: true");
        if (!s.pageNumbers)
            head += QStringLiteral("\npagestyle: empty");
        if (citations_)
            head += QStringLiteral("\nreference-section-title: Bibliography");
        write(head + QStringLiteral("\n---\n\n"));
    }

    // pandoc makes its own table of contents (--toc).
    void contentsEntry(int, const QString&) override {}
    void endContents() override {}

    void heading(int level, const QString& text, const QVector<DraftFootnote>& footnotes) override
    {
        QStringList marks, definitions;
        notes(footnotes, marks, definitions, true);
        write(QString(level, QLatin1Char('#')) + QLatin1Char(' ') + escaped(text, Breaks::Blank) + marks.join(QString())
              + QStringLiteral("\n\n"));
        if (!definitions.isEmpty())
            write(definitions.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n"));
    }

    void body(const richtext::Passage& note, const QVector<DraftFootnote>& footnotes) override
    {
        QStringList marks, definitions;
        qsizetype marked = 0; // the next footnote whose mark is in the text
        const auto mark = [&] {
            while (marked < footnotes.size() && !footnotes[marked].inText)
                ++marked;
            return marked < footnotes.size() ? footnote(footnotes[marked++], definitions) : QString();
        };
        // Written a paragraph at a time, the last held back: the footnote marks follow
        // its text in place of its blank line.
        QString held;
        for (size_t i = 0; i < note.size(); ++i) {
            QString piece;
            if (listMarkLength(note[i]) > 0) {
                richtext::Paragraph item = note[i];
                const QString listMark = takeListMark(item);
                const bool lastItem = i + 1 == note.size() || listMarkLength(note[i + 1]) == 0;
                piece = listMark + paragraphText(item, citations_, mark)
                        + (lastItem ? QStringLiteral("\n\n") : QStringLiteral("\n"));
            } else {
                const QString line = paragraphText(note[i], citations_, mark);
                if (line.trimmed().isEmpty())
                    continue;
                piece = asParagraph(line) + QStringLiteral("\n\n");
            }
            write(std::exchange(held, std::move(piece)));
        }
        notes(footnotes, marks, definitions);
        if (held.isEmpty())
            held = QStringLiteral("\n\n");
        held.chop(2);
        // A citation goes before the sentence's full stop, where pandoc's styles want it.
        const bool cited = !marks.isEmpty() && marks.back().startsWith(QLatin1Char(' '));
        const bool stop = cited && held.endsWith(QLatin1Char('.')) && !held.endsWith(QStringLiteral(".."));
        if (stop)
            held.chop(1);
        write(held + marks.join(QString()) + (stop ? QStringLiteral(".\n\n") : QStringLiteral("\n\n")));
        if (!definitions.isEmpty())
            write(definitions.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n"));
    }

    void bibliography(const QVector<Spans>& entries) override
    {
        if (citations_)
            return; // pandoc writes the works cited in the style
        heading(1, QStringLiteral("Bibliography"), {});
        for (const Spans& entry : entries)
            write(spansText(entry) + QStringLiteral("\n\n"));
    }

    bool finish() override { return !failed_; }
    bool citesInText() const override { return citations_ != nullptr; }

private:
    // The footnotes at the end of a text as their marks ("[^3]") and their definitions;
    // with pandoc's citations, a citation alone as itself (" [@key, 12]"), last: right
    // after "]", a mark would make the citation a link.
    // A heading's own footnotes never carry a citation: pandoc would cite it again in the
    // table of contents.
    void notes(const QVector<DraftFootnote>& footnotes, QStringList& marks, QStringList& definitions,
               bool inHeading = false)
    {
        QStringList cited;
        for (const DraftFootnote& f : footnotes) {
            if (f.inText)
                continue;
            if (const QString cite = pandocCitation(f); !f.note && !cite.isEmpty())
                cited << QLatin1Char(' ') + cite;
            else if (const QString carried = inHeading ? QString() : citationCarrying(f); !carried.isEmpty())
                cited << QLatin1Char(' ') + carried;
            else
                marks << footnote(f, definitions);
        }
        marks << cited;
    }

    // In a style whose citations are footnotes, a Note marked as a footnote that cites its
    // source is that citation with the Note's text before it ("[The text. @key, 30]"): one
    // footnote, the citation in the note form, never in parentheses inside the Note's own
    // footnote. Empty for a Note of more than one paragraph or one citing in its text.
    QString citationCarrying(const DraftFootnote& f) const
    {
        if (!citations_ || !citations_->inNotes() || !f.note || f.note->size() != 1)
            return {};
        const richtext::Paragraph& text = f.note->front();
        if (!richtext::FindCitations(text.text(), [this](const QString& key) {
                 return citations_->knows(key);
             }).isEmpty())
            return {};
        const QString cite = pandocCitation(f);
        if (cite.isEmpty())
            return {};
        const QString prefix = paragraphText(text, nullptr).trimmed().replace(QLatin1Char(';'), QStringLiteral("\\;"));
        return QLatin1Char('[') + prefix + QLatin1Char(' ') + cite.mid(1);
    }

    // A footnote's mark, its definition added to `definitions`.
    QString footnote(const DraftFootnote& f, QStringList& definitions)
    {
        QString cite = pandocCitation(f);
        if (cite.isEmpty())
            cite = spansText(f.citation);
        const QString mark = QStringLiteral("[^%1]").arg(++footnoteCount_);
        QStringList parts;
        if (f.note) {
            for (const richtext::Paragraph& p : *f.note)
                parts << paragraphText(p, citations_);
        }
        if (!cite.isEmpty() && !parts.isEmpty())
            parts.last() += QLatin1Char(' ') + cite;
        else if (!cite.isEmpty())
            parts << cite;
        definitions << mark + QStringLiteral(": ") + parts.join(QStringLiteral("\n\n    "));
        return mark;
    }

    // "[@key, pages]", or nothing for a source the project does not have.
    QString pandocCitation(const DraftFootnote& f) const
    {
        const QString key = citations_ ? citations_->keyOf(f.source) : QString();
        if (key.isEmpty())
            return {};
        QString pages = escaped(f.pages.simplified());
        pages.replace(QLatin1Char(';'), QStringLiteral("\\;")); // ";" would begin another citation
        return QStringLiteral("[@") + key + (pages.isEmpty() ? QString() : QStringLiteral(", ") + pages)
               + QLatin1Char(']');
    }

    void write(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        failed_ = failed_ || sink_.write(bytes) != bytes.size();
    }

    QIODevice& sink_;
    const DraftSettings settings_;
    PandocCitations* citations_;
    int footnoteCount_ = 0;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<DraftWriter> MarkdownWriter(QIODevice& sink, const DraftSettings& settings, PandocCitations* citations)
{
    return std::make_unique<Markdown>(sink, settings, citations);
}

} // namespace exporter
