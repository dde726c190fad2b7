// The four files: essay and outline, as text and as HTML. Each line ends with CR LF;
// a line that needs a Null value is left out.

#include "export/essay.h"

#include <QLocale>
#include <optional>

namespace exporter {

namespace {

const QString kIndent = QStringLiteral("   ");
const QString kParagraph = QStringLiteral("<p>&nbsp;</p>");

QString trimBlanks(const QString& s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && s[end - 1] == QLatin1Char(' '))
        --end;
    return s.mid(begin, end - begin);
}

class Writer {
public:
    Writer(const Essay& essay, bool html, const QDateTime& now)
        : essay_(essay), html_(html), date_(QLocale::system().toString(now, QLocale::ShortFormat))
    {
        out_.reserve(qsizetype(essay.rows.size()) * 2600 + 1024);
    }

    // A value as written: trimmed, its line breaks as CR LF, escaped in HTML.
    std::optional<QString> value(const QVariant& v) const
    {
        if (v.isNull())
            return std::nullopt;
        QString s = trimBlanks(v.toString());
        if (s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'))) {
            s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        }
        if (html_ && (s.contains(QLatin1Char('&')) || s.contains(QLatin1Char('<')) || s.contains(QLatin1Char('>'))
                      || s.contains(QLatin1Char('"')))) {
            s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
            s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
            s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
            s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        }
        return s;
    }

    QString title() const { return *value(essay_.title); }
    const QString& date() const { return date_; }

    void line(const QString& text)
    {
        out_ += text;
        out_ += QLatin1String("\r\n");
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
        if (const auto s = value(v))
            line(before + *s + after);
    }
    // The same with the value twice (an HTML link or anchor and its text).
    void line(const QString& before, const QVariant& v, const QString& middle, const QString& after)
    {
        if (const auto s = value(v))
            line(before + *s + middle + *s + after);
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

    QByteArray bytes() const { return out_.toUtf8(); }

private:
    const Essay& essay_;
    bool html_;
    QString date_;
    QString out_;
};

// Walks the rows noticing where a new Heading starts: a row whose Heading is not the
// one before (a Null Heading is never the same as anything).
template <typename SameHeading, typename NewHeading>
void walk(const Essay& essay, SameHeading same, NewHeading fresh)
{
    std::optional<QString> previous;
    for (const EssayRow& row : essay.rows) {
        if (!row.slot.isNull() && previous && *previous == row.slot.toString()) {
            same(row);
        } else {
            previous = row.slot.isNull() ? std::nullopt : std::optional<QString>(row.slot.toString());
            fresh(row);
        }
    }
}

void essayText(Writer& w, const Essay& essay)
{
    w.line(w.title() + QStringLiteral(" - ") + w.date());
    w.lines({{}, {}, QStringLiteral("Table of Contents")});
    walk(essay, [&](const EssayRow& r) { w.line(kIndent, r.key); },
         [&](const EssayRow& r) {
             w.empty();
             w.line({}, r.slot);
             w.empty();
             w.line(kIndent, r.key);
         });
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
    w.lines({QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<title>") + title + QStringLiteral("</title>"),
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
    walk(essay, [&](const EssayRow& r) { w.line(kIndent, r.key); },
         [&](const EssayRow& r) {
             w.empty();
             w.line({}, r.slot);
             w.empty();
             w.line(kIndent, r.key);
         });
}

void outlineHtml(Writer& w, const Essay& essay)
{
    const QString title = w.title();
    w.lines({QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<title>") + title + QStringLiteral("</title>"),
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

QByteArray EssayBytes(const Essay& essay, Format format, const QDateTime& now)
{
    const bool html = format == Format::EssayHtml || format == Format::OutlineHtml;
    Writer w(essay, html, now);
    switch (format) {
    case Format::EssayText: essayText(w, essay); break;
    case Format::EssayHtml: essayHtml(w, essay); break;
    case Format::OutlineText: outlineText(w, essay); break;
    case Format::OutlineHtml: outlineHtml(w, essay); break;
    }
    return w.bytes();
}

} // namespace exporter
