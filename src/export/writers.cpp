// The four files: essay and outline, as text and as HTML. Each line ends with CR LF;
// a line that needs a Null value is left out.

#include "export/draft.h"
#include "export/essay.h"

#include "db/essayrows.h"

#include <QLocale>
#include <cstring>
#include <optional>

namespace exporter {

namespace {

constexpr QByteArrayView kIndent = "   ";
constexpr QByteArrayView kParagraph = "<p>&nbsp;</p>";
// The files are UTF-8; a browser must not guess otherwise.
constexpr QByteArrayView kCharset = "<meta charset=\"utf-8\">";

QByteArrayView trimBlanks(QByteArrayView s)
{
    while (!s.isEmpty() && s.front() == ' ')
        s = s.sliced(1);
    while (!s.isEmpty() && s.back() == ' ')
        s.chop(1);
    return s;
}

// Writes UTF-8 as it comes from the project: the characters that need replacing are
// all ASCII, and no byte of a longer UTF-8 sequence is ASCII.
class Writer {
public:
    Writer(const Essay& essay, bool html, const QDateTime& now, QIODevice& sink)
        : date_(QLocale::system().toString(now, QLocale::ShortFormat).toUtf8()), sink_(sink)
    {
        special_['\r'] = special_['\n'] = true;
        if (html)
            special_['&'] = special_['<'] = special_['>'] = special_['"'] = true;
        const QByteArray title = essay.title.toUtf8();
        appendValue(title_, title);
        out_.reserve(kChunk + 65536);
    }
    ~Writer() { flush(); }

    // Written out in chunks, so the file is never held in memory.
    void flush()
    {
        if (!out_.isEmpty() && sink_.write(out_) < 0)
            failed_ = true;
        out_.clear();
    }
    bool failed() const { return failed_; }

    const QByteArray& title() const { return title_; }
    const QByteArray& date() const { return date_; }

    // A value as written: trimmed, its line breaks as CR LF, escaped in HTML. Written
    // straight into room made for the longest it can become, runs of ordinary
    // characters copied whole.
    void appendValue(QByteArray& out, QByteArrayView value) const
    {
        const QByteArrayView s = trimBlanks(value);
        const char* const data = s.data();
        const qsizetype size = s.size();
        const qsizetype start = out.size();
        out.resize(start + size * 6); // "&quot;" is the longest replacement
        char* w = out.data() + start;
        qsizetype run = 0; // where the characters not yet copied start
        qsizetype i = 0;
        const auto put = [&w](const char* from, qsizetype n) {
            std::memcpy(w, from, size_t(n));
            w += n;
        };
        while (i < size) {
            while (i < size && !special_[static_cast<unsigned char>(data[i])])
                ++i;
            put(data + run, i - run);
            if (i == size)
                break;
            switch (data[i]) {
            case '&': put("&amp;", 5); break;
            case '<': put("&lt;", 4); break;
            case '>': put("&gt;", 4); break;
            case '"': put("&quot;", 6); break;
            default: put("\r\n", 2); break;
            }
            i += data[i] == '\r' && i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
            run = i;
        }
        out.resize(w - out.data());
    }

    void line(QByteArrayView text)
    {
        out_.append(text.data(), text.size());
        out_.append("\r\n", 2);
        if (out_.size() > kChunk)
            flush();
    }
    void empty() { out_.append("\r\n"); }
    void lines(std::initializer_list<QByteArrayView> texts)
    {
        for (QByteArrayView t : texts)
            line(t);
    }
    // A line of pieces, joined.
    void joined(std::initializer_list<QByteArrayView> pieces)
    {
        for (QByteArrayView p : pieces)
            out_.append(p);
        line({});
    }
    // A line around a value from the project, left out when the value is Null.
    void line(QByteArrayView before, const EssayValue& v, QByteArrayView after = {})
    {
        if (!v)
            return;
        out_.append(before);
        appendValue(out_, *v);
        line(after);
    }
    // The same with the value twice (an HTML link or anchor and its text).
    void line(QByteArrayView before, const EssayValue& v, QByteArrayView middle, QByteArrayView after)
    {
        if (!v)
            return;
        out_.append(before);
        appendValue(out_, *v);
        out_.append(middle);
        appendValue(out_, *v);
        line(after);
    }
    // The Source, Page(s), Note Type and Footnote lines, each when filled.
    void fields(const EssayRow& row)
    {
        const auto field = [this](QByteArrayView label, const EssayValue& v) {
            if (v && !v->isEmpty())
                line(label, v);
        };
        field("Source: ", row.source);
        field("Page(s): ", row.pages);
        field("Note Type: ", row.noteType);
        field("Footnote: ", row.footnote);
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    bool special_[256] = {}; // the characters a value cannot keep as they are
    QByteArray title_;
    QByteArray date_;
    QIODevice& sink_;
    QByteArray out_;
    bool failed_ = false;
};

// Two Headings are one when they differ in letter case only, as in the trees.
bool sameHeading(QByteArrayView a, QByteArrayView b)
{
    return a == b || QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Walks the rows noticing where a new Heading starts: a row whose Heading is not the
// one before (a Null Heading is never the same as anything). A section is titled as
// its first row spells its Heading.
template <typename SameHeading, typename NewHeading>
void walk(const Essay& essay, bool withNotes, SameHeading same, NewHeading fresh)
{
    std::optional<QByteArray> previous;
    essay.rows(withNotes, [&](const EssayRow& row) {
        if (row.slot && previous && sameHeading(*previous, *row.slot)) {
            same(row);
        } else {
            previous = row.slot ? std::optional<QByteArray>(row.slot->toByteArray()) : std::nullopt;
            fresh(row);
        }
    });
}

// The Headings with their indented Sub-Headings: the essay's table of contents and
// the outline as text.
void textOutline(Writer& w, const Essay& essay)
{
    walk(
        essay, false, [&](const EssayRow& r) { w.line(kIndent, r.key); },
        [&](const EssayRow& r) {
            w.empty();
            w.line({}, r.slot);
            w.empty();
            w.line(kIndent, r.key);
        });
}

void essayText(Writer& w, const Essay& essay)
{
    w.joined({w.title(), " - ", w.date()});
    w.lines({{}, {}, "Table of Contents"});
    textOutline(w, essay);
    w.lines({{}, {}});
    const auto note = [&](const EssayRow& r) {
        w.line({}, r.key);
        w.empty();
        w.fields(r);
        w.empty();
        w.line({}, r.text);
        w.lines({{}, {}});
    };
    walk(essay, true, note, [&](const EssayRow& r) {
        w.line({}, r.slot);
        w.empty();
        note(r);
    });
}

void htmlHead(Writer& w)
{
    w.lines({"<html>", "<head>", kCharset});
    w.joined({"<title>", w.title(), "</title>"});
    w.lines({"</head>", "<body bgcolor='#FFFFFF'>"});
}

void essayHtml(Writer& w, const Essay& essay)
{
    htmlHead(w);
    w.joined({"<h1>", w.title(), " - ", w.date(), "</h1>"});
    w.line("<h1>Table of Contents</h1>");
    const auto tocEntry = [&](const EssayRow& r) {
        w.line("   <blockquote><h3><a href=\"#", r.key, "\">", "</a></h3></blockquote>");
    };
    walk(
        essay, false,
        [&](const EssayRow& r) {
            tocEntry(r);
            w.empty();
        },
        [&](const EssayRow& r) {
            w.empty();
            w.line("   <h2><a href=\"#", r.slot, "\">", "</a></h2>");
            w.empty();
            tocEntry(r);
        });
    w.lines({kParagraph, kParagraph});
    const auto subHeading = [&](const EssayRow& r) { w.line("<h3><a name=\"", r.key, "\">", "</a></h3>"); };
    const auto note = [&](const EssayRow& r) {
        w.fields(r);
        w.line(kParagraph);
        w.line({}, r.text);
        w.lines({kParagraph, kParagraph});
    };
    walk(
        essay, true,
        [&](const EssayRow& r) {
            subHeading(r);
            note(r);
        },
        [&](const EssayRow& r) {
            w.line("<h2><a name=\"", r.slot, "\">", "</a></h2>");
            w.line(kParagraph);
            subHeading(r);
            w.line(kParagraph);
            note(r);
        });
    w.lines({kParagraph, "</body>", "</html>"});
}

void outlineText(Writer& w, const Essay& essay)
{
    w.joined({"Outline of: ", w.title(), " - ", w.date()});
    w.lines({{}, {}});
    textOutline(w, essay);
}

void outlineHtml(Writer& w, const Essay& essay)
{
    htmlHead(w);
    w.joined({"<h1>Outline of: ", w.title(), " - ", w.date(), "</h1>"});
    walk(
        essay, false,
        [&](const EssayRow& r) {
            w.line("   <h3>", r.key, "</h3>");
            w.empty();
        },
        [&](const EssayRow& r) {
            w.empty();
            w.line("<h2>", r.slot, "</h2>");
            w.empty();
            w.line("   <h3>", r.key, "</h3>");
        });
    w.lines({kParagraph, "</body>", "</html>"});
}

} // namespace

bool WriteEssayTo(const Essay& essay, Format format, QIODevice& sink, const QDateTime& now,
                  const ExportProgress& progress, QStringList* unknownCitations)
{
    if (format == Format::EssayPdf)
        return false; // printed from a draft in a file: WriteEssay writes it
    if (KeepsFormatting(format)) {
        const DraftFormat draft = format == Format::EssayRtf    ? DraftFormat::Rtf
                                  : format == Format::EssayOdt  ? DraftFormat::Odt
                                  : format == Format::EssayDocx ? DraftFormat::Docx
                                                                : DraftFormat::Markdown;
        return WriteDraftTo(essay.db, essay.title, draft, sink, progress, unknownCitations, essay.onlyHeadings);
    }
    const bool html = format == Format::EssayHtml || format == Format::OutlineHtml;
    Essay counted = essay;
    qint64 total = 0;
    if (progress) {
        // The essays walk the rows twice (contents, then text), the outlines once.
        const int walks = format == Format::EssayText || format == Format::EssayHtml ? 2 : 1;
        total = db::NoteCount(essay.db) * walks;
        progress(0, total);
        counted.rows = [&essay, &progress, total, done = qint64(0)](bool withNotes,
                                                                    const EssayRowVisitor& visit) mutable {
            essay.rows(withNotes, [&](const EssayRow& row) {
                visit(row);
                if (++done % 512 == 0)
                    progress(std::min(done, total), total);
            });
        };
    }
    Writer w(counted, html, now, sink);
    switch (format) {
    case Format::EssayText: essayText(w, counted); break;
    case Format::EssayHtml: essayHtml(w, counted); break;
    case Format::OutlineText: outlineText(w, counted); break;
    case Format::OutlineHtml: outlineHtml(w, counted); break;
    case Format::EssayRtf:
    case Format::EssayMarkdown:
    case Format::EssayOdt:
    case Format::EssayDocx:
    case Format::EssayPdf: break;
    }
    w.flush();
    if (progress)
        progress(total, total);
    return !w.failed();
}

} // namespace exporter
