#include "export/citations.h"

#include <algorithm>

namespace exporter {

namespace {

// Joins the parts that are there with a separator; a missing part leaves no mark.
QString joined(const QStringList& parts, const QString& separator)
{
    QStringList present;
    for (const QString& p : parts) {
        if (!p.trimmed().isEmpty())
            present << p.trimmed();
    }
    return present.join(separator);
}

// "Place: Publisher, Year"
QString publication(const Source& s)
{
    return joined({joined({s.place, s.publisher}, QStringLiteral(": ")), s.year}, QStringLiteral(", "));
}

// Who made the work, as a note names them.
QString makers(const Source& s)
{
    if (!s.author.trimmed().isEmpty())
        return s.author.trimmed();
    if (!s.editor.trimmed().isEmpty())
        return s.editor.trimmed() + QStringLiteral(", ed.");
    if (!s.compiler.trimmed().isEmpty())
        return s.compiler.trimmed() + QStringLiteral(", comp.");
    return {};
}

QString surname(const QString& author)
{
    const QString a = author.trimmed();
    const qsizetype comma = a.indexOf(QLatin1Char(','));
    if (comma > 0)
        return a.left(comma).trimmed();
    const QStringList words = a.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.last();
}

QString quoted(const QString& text) { return QStringLiteral("“") + text.trimmed() + QStringLiteral("”"); }

// Adds text parts separated by ", ", the title in italics; returns whether anything was added.
class Builder {
public:
    void add(const QString& text, bool italic = false, const QString& separator = QStringLiteral(", "))
    {
        if (text.trimmed().isEmpty())
            return;
        // A comma after a quoted title goes inside the quotation marks.
        if (!spans_.isEmpty() && separator.startsWith(QLatin1Char(',')) && spans_.last().text.endsWith(QStringLiteral("”"))) {
            spans_.last().text.insert(spans_.last().text.size() - 1, QLatin1Char(','));
            spans_ << Span{separator.mid(1)};
        } else if (!spans_.isEmpty()) {
            spans_ << Span{separator};
        }
        spans_ << Span{text.trimmed(), italic};
    }
    void append(const QString& text)
    {
        if (!spans_.isEmpty() && !spans_.last().italic)
            spans_.last().text += text;
        else
            spans_ << Span{text};
    }
    bool isEmpty() const { return spans_.isEmpty(); }
    Spans finish(const QString& end)
    {
        if (spans_.isEmpty())
            return {};
        QString& last = spans_.last().text;
        if (last.endsWith(QStringLiteral("”")))
            last.insert(last.size() - 1, end); // inside the quotation marks
        else if (!last.endsWith(end))
            append(end);
        return spans_;
    }

private:
    Spans spans_;
};

QString sortKey(const Source& s)
{
    return (makers(s) + QLatin1Char('\x01') + s.articleTitle + s.sourceTitle + QLatin1Char('\x01') + s.shortName).toCaseFolded();
}

} // namespace

Spans FullCitation(const Source& s, const QString& pages)
{
    Builder b;
    b.add(makers(s));
    if (!s.articleTitle.trimmed().isEmpty())
        b.add(quoted(s.articleTitle));
    b.add(s.sourceTitle, true);
    if (!s.translator.trimmed().isEmpty())
        b.add(QStringLiteral("trans. ") + s.translator.trimmed());
    b.add(s.volumes);
    if (b.isEmpty())
        b.add(s.shortName);
    const QString published = publication(s);
    if (!published.isEmpty())
        b.append(QStringLiteral(" (") + published + QLatin1Char(')'));
    b.add(pages);
    return b.finish(QStringLiteral("."));
}

Spans ShortCitation(const Source& s, const QString& pages)
{
    Builder b;
    b.add(surname(makers(s).remove(QStringLiteral(", ed.")).remove(QStringLiteral(", comp."))));
    const QString title = !s.sourceTitle.trimmed().isEmpty() ? s.sourceTitle : s.articleTitle;
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString shortTitle = words.mid(0, 4).join(QLatin1Char(' '));
    if (s.sourceTitle.trimmed().isEmpty() && !shortTitle.isEmpty())
        b.add(quoted(shortTitle));
    else
        b.add(shortTitle, true);
    if (b.isEmpty())
        b.add(s.shortName);
    b.add(pages);
    return b.finish(QStringLiteral("."));
}

Spans BibliographyEntry(const Source& s)
{
    // Each part a sentence of its own.
    const QList<Span> parts{{makers(s)},
                            {s.articleTitle.trimmed().isEmpty() ? QString() : quoted(s.articleTitle.trimmed() + QLatin1Char('.'))},
                            {s.sourceTitle.trimmed(), true},
                            {s.translator.trimmed().isEmpty() ? QString() : QStringLiteral("Translated by ") + s.translator.trimmed()},
                            {s.volumes.trimmed()},
                            {publication(s)}};
    Spans spans;
    for (const Span& part : parts) {
        if (part.text.isEmpty())
            continue;
        if (!spans.isEmpty())
            spans << Span{QStringLiteral(" ")};
        spans << part;
        if (!part.text.endsWith(QLatin1Char('.')) && !part.text.endsWith(QStringLiteral(".”")))
            spans << Span{QStringLiteral(".")};
    }
    if (spans.isEmpty())
        spans << Span{s.shortName.trimmed() + QLatin1Char('.')};
    return spans;
}

Citations::Citations(const jet::Database& db)
{
    jet::Cursor rows = db.openCursor(QStringLiteral(
        "SELECT SourceShortName, Author, Editor, Compiler, Translator, ArticleTitle, SourceTitle, Volumes, "
        "PlacePublished, Publisher, YearPublished FROM tblSources"));
    while (rows.next()) {
        const Source s{rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.text(5),
                       rows.text(6), rows.text(7), rows.text(8), rows.text(9), rows.text(10)};
        sources_.insert(s.shortName.toCaseFolded(), s);
    }
}

Spans Citations::cite(const QString& shortName, const QString& pages)
{
    if (shortName.trimmed().isEmpty())
        return {};
    const QString key = shortName.toCaseFolded();
    Source source = sources_.value(key);
    if (source.shortName.isEmpty())
        source.shortName = shortName;
    const bool first = !cited_.contains(key);
    cited_.insert(key);
    if (!sources_.contains(key))
        sources_.insert(key, source);
    return first ? FullCitation(source, pages) : ShortCitation(source, pages);
}

QVector<Spans> Citations::bibliography() const
{
    QVector<Source> cited;
    for (const QString& key : cited_)
        cited << sources_.value(key);
    std::sort(cited.begin(), cited.end(), [](const Source& a, const Source& b) { return sortKey(a) < sortKey(b); });
    QVector<Spans> entries;
    for (const Source& s : cited)
        entries << BibliographyEntry(s);
    return entries;
}

} // namespace exporter
