#include "export/citations.h"

#include "db/sources.h"
#include "sources/sourcerow.h"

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

// A person as a note names them ("Martin Luther King Jr."); an institution whole.
QString noteName(const sources::PersonName& p)
{
    if (p.corporate)
        return p.family;
    return joined({p.given, p.family, p.suffix}, QStringLiteral(" "));
}

// "A", "A and B", "A, B, and C"; from four on, the first "et al." unless all are wanted.
QString listed(const QStringList& names, bool all)
{
    if (names.size() >= 4 && !all)
        return names.first() + QStringLiteral(" et al.");
    if (names.size() <= 2)
        return names.join(QStringLiteral(" and "));
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ") + names.last();
}

struct Makers {
    QList<sources::PersonName> people;
    QString role; // "", "ed.", "eds.", "comp.", "comps."
};

// Who made the work: its authors, else its editors, else its compilers.
Makers makersOf(const Source& s)
{
    const std::pair<const QString*, const char*> fields[] = {{&s.author, ""}, {&s.editor, "ed"}, {&s.compiler, "comp"}};
    for (const auto& [field, role] : fields) {
        Makers m;
        for (const QString& n : sources::NamesIn(*field))
            m.people << sources::ParseName(n);
        if (m.people.isEmpty())
            continue;
        if (*role)
            m.role = QString::fromLatin1(role) + (m.people.size() > 1 ? QStringLiteral("s.") : QStringLiteral("."));
        return m;
    }
    return {};
}

QString withRole(const QString& names, const Makers& m)
{
    return names.isEmpty() || m.role.isEmpty() ? names : names + QStringLiteral(", ") + m.role;
}

// As a note names them: "Ann Smith and Bob Jones, eds."
QString noteMakers(const Source& s)
{
    const Makers m = makersOf(s);
    QStringList names;
    for (const sources::PersonName& p : m.people)
        names << noteName(p);
    return withRole(listed(names, false), m);
}

// As a short note names them: "Smith and Jones".
QString shortMakers(const Source& s)
{
    QStringList names;
    for (const sources::PersonName& p : makersOf(s).people)
        names << p.family;
    return listed(names, false);
}

// As a bibliography lists them: the first inverted, "Smith, Ann, and Bob Jones, eds."
QString bibliographyMakers(const Source& s)
{
    const Makers m = makersOf(s);
    QStringList names;
    for (const sources::PersonName& p : m.people)
        names << (names.isEmpty() ? sources::InvertedName(p) : noteName(p));
    if (names.size() == 2 && !m.people[0].corporate
        && !m.people[0].given.isEmpty()) // its own comma asks for one before "and"
        return withRole(names[0] + QStringLiteral(", and ") + names[1], m);
    return withRole(listed(names, true), m);
}

// People named after the title, as a note names them: "Ann Ed and Bob Other".
QString namesAfterTitle(const QString& field)
{
    QStringList names;
    for (const QString& n : sources::NamesIn(field))
        names << noteName(sources::ParseName(n));
    return listed(names, true);
}

// The editors of a work with an author are named after its title.
QString editorsAfterTitle(const Source& s)
{
    return s.author.trimmed().isEmpty() ? QString() : namesAfterTitle(s.editor);
}

// A chapter, a paper, an entry is "in" the book that holds it; an article is not.
bool inABook(const Source& s)
{
    const QString kind = QString::fromLatin1(sources::KindOf(s.type).bibtex);
    return !s.articleTitle.trimmed().isEmpty()
           && (kind == QLatin1String("incollection") || kind == QLatin1String("inproceedings")
               || kind == QLatin1String("inreference"));
}

// The title a short note gives: the main title, before a subtitle's colon, and of
// more than four words only the first four, without the small words a cut leaves at
// its end ("How Essays Grow", not "How Essays Grow from").
QString shortTitle(const QString& title)
{
    static const QStringList small{QStringLiteral("a"),   QStringLiteral("an"),   QStringLiteral("the"),
                                   QStringLiteral("of"),  QStringLiteral("from"), QStringLiteral("with"),
                                   QStringLiteral("to"),  QStringLiteral("in"),   QStringLiteral("on"),
                                   QStringLiteral("and"), QStringLiteral("for"),  QStringLiteral("at"),
                                   QStringLiteral("by"),  QStringLiteral("or")};
    const QString main = title.section(QLatin1Char(':'), 0, 0).trimmed();
    QStringList words = main.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() <= 4)
        return main;
    words = words.mid(0, 4);
    while (words.size() > 1 && small.contains(words.last().toLower()))
        words.removeLast();
    return words.join(QLatin1Char(' '));
}

QString quoted(const QString& text) { return QStringLiteral("“") + text.trimmed() + QStringLiteral("”"); }

// True for text that ends in a question or exclamation mark, inside quotation marks too.
bool endsInMark(const QString& text)
{
    QString t = text;
    if (t.endsWith(QStringLiteral("”")))
        t.chop(1);
    return t.endsWith(QLatin1Char('?')) || t.endsWith(QLatin1Char('!'));
}

// Adds text parts separated by ", ", the title in italics; returns whether anything was added.
class Builder {
public:
    void add(const QString& text, bool italic = false, const QString& separator = QStringLiteral(", "))
    {
        if (text.trimmed().isEmpty())
            return;
        // After a title that ends in "?" or "!", a comma would double the punctuation.
        if (!spans_.isEmpty() && separator.startsWith(QLatin1Char(',')) && endsInMark(spans_.last().text)) {
            spans_ << Span{separator.mid(1)};
            // A comma after a quoted title goes inside the quotation marks.
        } else if (!spans_.isEmpty() && separator.startsWith(QLatin1Char(','))
                   && spans_.last().text.endsWith(QStringLiteral("”"))) {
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
    Spans finish(const QString& end) { return Ended(std::move(spans_), end); }

private:
    Spans spans_;
};

// By the first maker's family name, however the name was typed, then the title; a work
// with no maker by its title, and one with neither by its short name, among the others.
QString sortKey(const Source& s)
{
    const Makers m = makersOf(s);
    const QString first = m.people.isEmpty() ? QString() : sources::InvertedName(m.people.first());
    const QString title = s.articleTitle.trimmed().isEmpty() ? s.sourceTitle : s.articleTitle;
    const QString lead = !first.trimmed().isEmpty() ? first : !title.trimmed().isEmpty() ? title : s.shortName;
    return (lead.trimmed() + QLatin1Char('\x01') + title + QLatin1Char('\x01') + s.shortName).toCaseFolded();
}

} // namespace

Spans Ended(Spans spans, const QString& end)
{
    if (spans.isEmpty() || end.isEmpty())
        return spans;
    QString& last = spans.last().text;
    if (endsInMark(last) || last.endsWith(end) || last.endsWith(end + QStringLiteral("”")))
        return spans; // "U.S." or "Flood?" ends the sentence already
    if (last.endsWith(QStringLiteral("”")))
        last.insert(last.size() - 1, end); // inside the quotation marks
    else if (!spans.last().italic)
        last += end;
    else
        spans << Span{end};
    return spans;
}

Spans FullCitation(const Source& s, const QString& pages, const QString& end)
{
    Builder b;
    b.add(noteMakers(s));
    if (!s.articleTitle.trimmed().isEmpty())
        b.add(quoted(s.articleTitle));
    if (inABook(s) && !s.sourceTitle.trimmed().isEmpty()) {
        b.add(QStringLiteral("in"));
        b.add(s.sourceTitle, true, QStringLiteral(" "));
    } else {
        b.add(s.sourceTitle, true);
    }
    if (const QString editors = editorsAfterTitle(s); !editors.isEmpty())
        b.add(QStringLiteral("ed. ") + editors);
    if (!s.translator.trimmed().isEmpty())
        b.add(QStringLiteral("trans. ") + namesAfterTitle(s.translator));
    b.add(s.volumes);
    if (b.isEmpty())
        b.add(s.shortName);
    const QString published = publication(s);
    if (!published.isEmpty())
        b.append(QStringLiteral(" (") + published + QLatin1Char(')'));
    b.add(pages);
    return b.finish(end);
}

Spans ShortCitation(const Source& s, const QString& pages, const QString& end)
{
    Builder b;
    b.add(shortMakers(s));
    // A part is named by its own title, in quotation marks; a whole work in italics.
    if (!s.articleTitle.trimmed().isEmpty())
        b.add(quoted(shortTitle(s.articleTitle)));
    else
        b.add(shortTitle(s.sourceTitle), true);
    if (b.isEmpty())
        b.add(s.shortName);
    b.add(pages);
    return b.finish(end);
}

Spans BibliographyEntry(const Source& s)
{
    const QString title = s.sourceTitle.trimmed();
    const QString editors = editorsAfterTitle(s);
    // Each part a sentence of its own; the title of the book a chapter is in goes with
    // its editors.
    QList<Spans> parts{{{bibliographyMakers(s)}},
                       {{s.articleTitle.trimmed().isEmpty()
                             ? QString()
                             : quoted(s.articleTitle.trimmed()
                                      + (endsInMark(s.articleTitle.trimmed()) ? QString() : QStringLiteral(".")))}}};
    Spans work;
    if (!title.isEmpty()) {
        if (inABook(s))
            work << Span{QStringLiteral("In ")};
        work << Span{title, true};
        if (!editors.isEmpty())
            work << Span{QStringLiteral(", edited by ") + editors};
    } else if (!editors.isEmpty()) {
        work << Span{QStringLiteral("Edited by ") + editors};
    }
    parts << work;
    parts << Spans{{s.translator.trimmed().isEmpty()
                        ? QString()
                        : QStringLiteral("Translated by ") + namesAfterTitle(s.translator)}};
    parts << Spans{{s.volumes.trimmed()}} << Spans{{publication(s)}};
    Spans spans;
    for (const Spans& part : parts) {
        if (part.isEmpty() || part.last().text.isEmpty())
            continue;
        if (!spans.isEmpty())
            spans << Span{QStringLiteral(" ")};
        spans << part;
        const QString& end = part.last().text;
        if (!end.endsWith(QLatin1Char('.')) && !end.endsWith(QStringLiteral(".”")) && !endsInMark(end))
            spans << Span{QStringLiteral(".")};
    }
    if (spans.isEmpty())
        spans << Span{s.shortName.trimmed() + QLatin1Char('.')};
    return spans;
}

Citations::Citations(const jet::Database& db)
{
    for (const db::SourceRow& r : db::ReadSources(db, db::SourceOrder::Stored)) {
        const Source s{r[db::ShortName],  r[db::Author],    r[db::Editor], r[db::Compiler],
                       r[db::Translator], r[db::Article],   r[db::Title],  r[db::Volumes],
                       r[db::Place],      r[db::Publisher], r[db::Year],   r[db::Type]};
        sources_.insert(s.shortName.toCaseFolded(), s);
        stored_.insert(s.shortName.toCaseFolded());
    }
}

QString Citations::nameOf(const QString& shortName) const
{
    const Source source = sources_.value(shortName.toCaseFolded());
    const QString makers = shortMakers(source);
    if (!makers.isEmpty())
        return makers;
    const QString title =
        shortTitle(source.articleTitle.trimmed().isEmpty() ? source.sourceTitle : source.articleTitle);
    return title.isEmpty() ? shortName : title;
}

Spans Citations::cite(const QString& shortName, const QString& pages, const QString& end, bool byWork)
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
    if (byWork)
        source.author = source.editor = source.compiler = QString();
    return first ? FullCitation(source, pages, end) : ShortCitation(source, pages, end);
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
