#include "sources/ris.h"

#include "sources/sourcefiles.h"

#include <QRegularExpression>

namespace sources {

namespace {

[[noreturn]] void refuse(const QString& name, const QString& what)
{
    throw SourceFileError(QStringLiteral("%1: %2.").arg(name, what).toStdString());
}

// "Smith, Ann" stays; a name of several words without a comma is an institution's, kept
// whole; one word ("Aristotle") is a name as it stands.
QString nameFrom(const QString& value)
{
    QString v = value.trimmed();
    if (v.contains(QLatin1Char(','))) { // "Valle-Delgado,J. J." as "Valle-Delgado, J. J."
        static const QRegularExpression tight(QStringLiteral(",(?=\\S)"));
        return v.replace(tight, QStringLiteral(", "));
    }
    return v.contains(QLatin1Char(' ')) ? QLatin1Char('{') + v + QLatin1Char('}') : v;
}

// RIS writes a person "Family, Given, Suffix" and an institution as it is.
QString nameTo(const QString& name) { return InvertedName(ParseName(name)); }

// One record's tags, in order, as the project's fields.
SourceRow rowOf(const QList<std::pair<QString, QString>>& tags)
{
    SourceRow s(FieldCount);
    QStringList authors, editors, translators;
    QString ty, work, title, primaryTitle, secondary, abbreviated, bookTitle;
    QStringList compilers;
    const auto first = [](QString& field, const QString& value) {
        if (field.isEmpty())
            field = value;
    };
    for (const auto& [tag, value] : tags) {
        if (tag == QLatin1String("TY"))
            ty = value;
        else if (tag == QLatin1String("ID"))
            first(s[ShortName], value);
        else if (tag == QLatin1String("AU") || tag == QLatin1String("A1"))
            authors << nameFrom(value);
        else if (tag == QLatin1String("A2") || tag == QLatin1String("ED"))
            editors << nameFrom(value);
        else if (tag == QLatin1String("A3"))
            compilers << nameFrom(value);
        else if (tag == QLatin1String("A4"))
            translators << nameFrom(value);
        else if (tag == QLatin1String("TI") || tag == QLatin1String("T1"))
            first(title, value);
        else if (tag == QLatin1String("CT"))
            first(primaryTitle, value);
        else if (tag == QLatin1String("BT"))
            first(bookTitle, value);
        else if (tag == QLatin1String("T2") || tag == QLatin1String("JO") || tag == QLatin1String("JF"))
            first(secondary, value); // T3, a series, has no field of its own
        else if (tag == QLatin1String("JA") || tag == QLatin1String("J2"))
            first(abbreviated, value); // the journal's abbreviation: its name when no other is given
        else if (tag == QLatin1String("M3"))
            first(work, value);
        else if (tag == QLatin1String("VL"))
            first(s[Volumes], value);
        else if (tag == QLatin1String("CY") || tag == QLatin1String("PP"))
            first(s[Place], value);
        else if (tag == QLatin1String("PB"))
            first(s[Publisher], value);
        else if (tag == QLatin1String("PY") || tag == QLatin1String("Y1") || tag == QLatin1String("DA")) {
            // "2001/05/01", "2001", or a year before year 1 ("-44"); else a year in other text.
            static const QRegularExpression leading(QStringLiteral(R"(^\s*(-?\d{1,4})(?:/|\s*$))"));
            static const QRegularExpression anywhere(QStringLiteral("\\d{4}"));
            QRegularExpressionMatch year = leading.match(value);
            if (!year.hasMatch())
                year = anywhere.match(value);
            if (year.hasMatch())
                first(s[Year], year.captured(year.lastCapturedIndex()));
        } else if (tag == QLatin1String("SN"))
            first(s[Isbn], value);
    }
    if (title.isEmpty())
        title = primaryTitle;
    if (secondary.isEmpty())
        secondary = abbreviated;
    s[Type] = TypeOfRis(ty, work);
    // The secondary title is the journal or book a part appears in; of a whole work (a
    // book, a report) it is its series, which the project does not keep.
    const QString host = !bookTitle.isEmpty() ? bookTitle : KindOf(s[Type]).part ? secondary : QString();
    const bool part = !host.isEmpty() && !title.isEmpty();
    s[Article] = part ? title : QString();
    s[Title] = part ? host : title.isEmpty() ? host : title;
    s[Author] = authors.join(QStringLiteral(" and "));
    s[Editor] = editors.join(QStringLiteral(" and "));
    s[Compiler] = compilers.join(QStringLiteral(" and "));
    s[Translator] = translators.join(QStringLiteral(" and "));
    return s;
}

} // namespace

QList<SourceRow> ReadRis(const QByteArray& text, const QString& name)
{
    static const QRegularExpression tagLine(QStringLiteral("^([A-Z][A-Z0-9])  -(?: (.*))?$"));
    QList<SourceRow> sources;
    QList<std::pair<QString, QString>> tags;
    bool open = false;
    int line = 0, recordLine = 0;
    for (QByteArray raw : text.split('\n')) {
        ++line;
        if (raw.contains('\0'))
            refuse(name, QStringLiteral("line %1: the file holds a NUL character").arg(line));
        if (line == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3); // the byte order mark some programs begin with
        const QString l = QString::fromUtf8(raw).trimmed();
        const QRegularExpressionMatch m = tagLine.match(l);
        if (!m.hasMatch()) {
            if (open && !l.isEmpty() && !tags.isEmpty()) // a value that goes on over lines
                tags.last().second += QLatin1Char(' ') + l;
            continue;
        }
        const QString tag = m.captured(1), value = m.captured(2).trimmed();
        if (tag == QLatin1String("TY")) {
            if (open)
                refuse(name, QStringLiteral("the record that starts on line %1 has no end (ER  -)").arg(recordLine));
            open = true;
            recordLine = line;
            tags.clear();
        } else if (tag == QLatin1String("ER")) {
            if (!open)
                refuse(name, QStringLiteral("line %1: \"ER  -\" ends a record that never began (TY  -)").arg(line));
            open = false;
            sources << rowOf(tags);
            CheckSourceCount(sources.size(), name);
            continue;
        }
        if (open)
            tags.append({tag, value});
    }
    if (open)
        refuse(name, QStringLiteral("the record that starts on line %1 has no end (ER  -)").arg(recordLine));
    return sources;
}

QByteArray WriteRis(const QList<SourceRow>& sources)
{
    QString out;
    const auto tag = [&out](const char* name, const QString& value) {
        QString v = value.trimmed();
        v.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
        if (!v.isEmpty())
            out += QLatin1String(name) + QStringLiteral("  - ") + v + QLatin1Char('\n');
    };
    for (const SourceRow& s : sources) {
        const SourceKind& kind = KindOf(s[Type]);
        tag("TY", QString::fromLatin1(kind.ris));
        tag("M3", QString::fromLatin1(kind.risWork));
        tag("ID", s[ShortName]);
        for (const auto& [field, name] : {std::pair{Author, "AU"}, std::pair{Editor, "A2"}, std::pair{Compiler, "A3"},
                                          std::pair{Translator, "A4"}}) {
            for (const QString& n : NamesIn(s[field]))
                tag(name, nameTo(n));
        }
        // A work inside another has its own title and the other's (the journal's, the
        // book's as BT where T2 would read as a series); any other, one title.
        const bool part = !s[Article].trimmed().isEmpty();
        tag("TI", part ? s[Article] : s[Title]);
        if (part)
            tag(kind.part ? "T2" : "BT", s[Title]);
        tag("VL", s[Volumes]);
        tag("CY", s[Place]);
        tag("PB", s[Publisher]);
        tag("PY", s[Year]);
        tag("SN", s[Isbn]);
        out += QStringLiteral("ER  - \n\n");
    }
    return out.toUtf8();
}

} // namespace sources
