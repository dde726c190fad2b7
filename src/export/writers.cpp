// The four files: essay and outline, as text and as HTML. Each line ends with CR LF;
// a line that needs a Null value is left out.

#include "export/essay.h"

#include <QLocale>
#include <optional>
#include <QStringView>

namespace exporter {

namespace {

const QString kIndent = QStringLiteral("   ");
const QString kParagraph = QStringLiteral("<p>&nbsp;</p>");
// The files are UTF-8; a browser must not guess otherwise.
const QString kCharset = QStringLiteral("<meta charset=\"utf-8\">");

QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && s.front() == QLatin1Char(' '))
        s = s.mid(1);
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

class Writer {
public:
    Writer(const Essay& essay, bool html, const QDateTime& now, QIODevice& sink)
        : essay_(essay), html_(html), date_(QLocale::system().toString(now, QLocale::ShortFormat)), sink_(sink)
    {
        out_.reserve(kChunk + 65536);
    }
    ~Writer() { flush(); }

    // Written out in chunks, so a large essay is never held twice in memory.
    void flush()
    {
        if (!out_.isEmpty() && sink_.write(out_.toUtf8()) < 0)
            failed_ = true;
        out_.clear();
    }
    bool failed() const { return failed_; }

    // A value as written: trimmed, its line breaks as CR LF, escaped in HTML. Done in
    // one pass that copies runs of ordinary characters whole.
    static void appendValue(QString& out, const QString& value, bool html)
    {
        const QStringView s = trimBlanks(value);
        qsizetype run = 0; // where the characters not yet copied start
        qsizetype i = 0;
        while (i < s.size()) {
            const char16_t c = s[i].unicode();
            const char* replacement = nullptr;
            qsizetype width = 1;
            if (c == u'\r' || c == u'\n') {
                replacement = "\r\n";
                if (c == u'\r' && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                    width = 2;
            } else if (html) {
                replacement = c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : c == u'"' ? "&quot;" : nullptr;
            }
            if (!replacement) {
                ++i;
                continue;
            }
            out += s.mid(run, i - run);
            out += QLatin1String(replacement);
            i += width;
            run = i;
        }
        out += s.mid(run);
    }

    QString title() const
    {
        QString t;
        appendValue(t, essay_.title, html_);
        return t;
    }
    const QString& date() const { return date_; }

    void line(const QString& text)
    {
        out_ += text;
        out_ += QLatin1String("\r\n");
        if (out_.size() > kChunk)
            flush();
    }
    void empty() { out_ += QLatin1String("\r\n"); }
    void lines(std::initializer_list<QString> texts)
    {
        for (const QString& t : texts)
            line(t);
    }
    // A line around a value from the project, left out when the value is Null.
    void line(const QString& before, const QVariant& v, const QString& after = {})
    {
        if (v.isNull())
            return;
        out_ += before;
        appendValue(out_, v.toString(), html_);
        line(after);
    }
    // The same with the value twice (an HTML link or anchor and its text).
    void line(const QString& before, const QVariant& v, const QString& middle, const QString& after)
    {
        if (v.isNull())
            return;
        const QString value = v.toString();
        out_ += before;
        appendValue(out_, value, html_);
        out_ += middle;
        appendValue(out_, value, html_);
        line(after);
    }
    // The Source, Page(s), Note Type and Footnote lines, each when filled.
    void fields(const EssayRow& row)
    {
        const auto field = [this](const QString& label, const QVariant& v) {
            if (!v.isNull() && !v.toString().isEmpty())
                line(label, v);
        };
        field(QStringLiteral("Source: "), row.source);
        field(QStringLiteral("Page(s): "), row.pages);
        field(QStringLiteral("Note Type: "), row.noteType);
        field(QStringLiteral("Footnote: "), row.footnote);
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    const Essay& essay_;
    bool html_;
    QString date_;
    QIODevice& sink_;
    QString out_;
    bool failed_ = false;
};

// Walks the rows noticing where a new Heading starts: a row whose Heading is not the
// one before, ignoring letter case as the trees do (a Null Heading is never the same
// as anything). A section is titled as its first row spells its Heading.
template <typename SameHeading, typename NewHeading>
void walk(const Essay& essay, SameHeading same, NewHeading fresh)
{
    std::optional<QString> previous;
    for (const EssayRow& row : essay.rows) {
        if (!row.slot.isNull() && previous && previous->compare(row.slot.toString(), Qt::CaseInsensitive) == 0) {
            same(row);
        } else {
            previous = row.slot.isNull() ? std::nullopt : std::optional<QString>(row.slot.toString());
            fresh(row);
        }
    }
}

// The Headings with their indented Sub-Headings: the essay's table of contents and
// the outline as text.
void textOutline(Writer& w, const Essay& essay)
{
    walk(essay, [&](const EssayRow& r) { w.line(kIndent, r.key); },
         [&](const EssayRow& r) {
             w.empty();
             w.line({}, r.slot);
             w.empty();
             w.line(kIndent, r.key);
         });
}

void essayText(Writer& w, const Essay& essay)
{
    w.line(w.title() + QStringLiteral(" - ") + w.date());
    w.lines({{}, {}, QStringLiteral("Table of Contents")});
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
    walk(essay, note, [&](const EssayRow& r) {
        w.line({}, r.slot);
        w.empty();
        note(r);
    });
}

void essayHtml(Writer& w, const Essay& essay)
{
    const QString title = w.title();
    w.lines({QStringLiteral("<html>"), QStringLiteral("<head>"), kCharset,
             QStringLiteral("<title>") + title + QStringLiteral("</title>"),
             QStringLiteral("</head>"), QStringLiteral("<body bgcolor='#FFFFFF'>"),
             QStringLiteral("<h1>") + title + QStringLiteral(" - ") + w.date() + QStringLiteral("</h1>"),
             QStringLiteral("<h1>Table of Contents</h1>")});
    const auto tocEntry = [&](const EssayRow& r) {
        w.line(kIndent + QStringLiteral("<blockquote><h3><a href=\"#"), r.key, QStringLiteral("\">"),
               QStringLiteral("</a></h3></blockquote>"));
    };
    walk(essay,
         [&](const EssayRow& r) {
             tocEntry(r);
             w.empty();
         },
         [&](const EssayRow& r) {
             w.empty();
             w.line(kIndent + QStringLiteral("<h2><a href=\"#"), r.slot, QStringLiteral("\">"), QStringLiteral("</a></h2>"));
             w.empty();
             tocEntry(r);
         });
    w.lines({kParagraph, kParagraph});
    const auto subHeading = [&](const EssayRow& r) {
        w.line(QStringLiteral("<h3><a name=\""), r.key, QStringLiteral("\">"), QStringLiteral("</a></h3>"));
    };
    const auto note = [&](const EssayRow& r) {
        w.fields(r);
        w.line(kParagraph);
        w.line({}, r.text);
        w.lines({kParagraph, kParagraph});
    };
    walk(essay,
         [&](const EssayRow& r) {
             subHeading(r);
             note(r);
         },
         [&](const EssayRow& r) {
             w.line(QStringLiteral("<h2><a name=\""), r.slot, QStringLiteral("\">"), QStringLiteral("</a></h2>"));
             w.line(kParagraph);
             subHeading(r);
             w.line(kParagraph);
             note(r);
         });
    w.lines({kParagraph, QStringLiteral("</body>"), QStringLiteral("</html>")});
}

void outlineText(Writer& w, const Essay& essay)
{
    w.line(QStringLiteral("Outline of: ") + w.title() + QStringLiteral(" - ") + w.date());
    w.lines({{}, {}});
    textOutline(w, essay);
}

void outlineHtml(Writer& w, const Essay& essay)
{
    const QString title = w.title();
    w.lines({QStringLiteral("<html>"), QStringLiteral("<head>"), kCharset,
             QStringLiteral("<title>") + title + QStringLiteral("</title>"),
             QStringLiteral("</head>"), QStringLiteral("<body bgcolor='#FFFFFF'>"),
             QStringLiteral("<h1>Outline of: ") + title + QStringLiteral(" - ") + w.date() + QStringLiteral("</h1>")});
    walk(essay,
         [&](const EssayRow& r) {
             w.line(kIndent + QStringLiteral("<h3>"), r.key, QStringLiteral("</h3>"));
             w.empty();
         },
         [&](const EssayRow& r) {
             w.empty();
             w.line(QStringLiteral("<h2>"), r.slot, QStringLiteral("</h2>"));
             w.empty();
             w.line(kIndent + QStringLiteral("<h3>"), r.key, QStringLiteral("</h3>"));
         });
    w.lines({kParagraph, QStringLiteral("</body>"), QStringLiteral("</html>")});
}

} // namespace

bool WriteEssayTo(const Essay& essay, Format format, QIODevice& sink, const QDateTime& now)
{
    const bool html = format == Format::EssayHtml || format == Format::OutlineHtml;
    Writer w(essay, html, now, sink);
    switch (format) {
    case Format::EssayText: essayText(w, essay); break;
    case Format::EssayHtml: essayHtml(w, essay); break;
    case Format::OutlineText: outlineText(w, essay); break;
    case Format::OutlineHtml: outlineHtml(w, essay); break;
    }
    w.flush();
    return !w.failed();
}

} // namespace exporter
