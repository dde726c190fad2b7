#include "sources/csljson.h"

#include "sources/sourcefiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace sources {

namespace {

const std::pair<db::SourceField, const char*> kNameFields[] = {
    {Author, "author"}, {Editor, "editor"}, {Compiler, "compiler"}, {Translator, "translator"}};

QJsonArray namesTo(const QString& field)
{
    QJsonArray names;
    for (const QString& written : NamesIn(field)) {
        const PersonName n = ParseName(written);
        QJsonObject name;
        if (n.corporate) {
            name.insert(QStringLiteral("literal"), n.family);
        } else {
            name.insert(QStringLiteral("family"), n.family);
            if (!n.given.isEmpty())
                name.insert(QStringLiteral("given"), n.given);
            if (!n.suffix.isEmpty())
                name.insert(QStringLiteral("suffix"), n.suffix);
        }
        names.append(name);
    }
    return names;
}

QString namesFrom(const QJsonArray& names)
{
    QStringList written;
    for (const QJsonValue& v : names) {
        const QJsonObject o = v.toObject();
        const QString literal = o.value(QStringLiteral("literal")).toString().trimmed();
        PersonName n;
        n.family = o.value(QStringLiteral("family")).toString().trimmed();
        n.given = o.value(QStringLiteral("given")).toString().trimmed();
        n.suffix = o.value(QStringLiteral("suffix")).toString().trimmed();
        // A particle ("van", "de") belongs with the family name the project keeps.
        for (const char* particle : {"non-dropping-particle", "dropping-particle"}) {
            const QString p = o.value(QLatin1String(particle)).toString().trimmed();
            if (!p.isEmpty() && !n.family.isEmpty())
                n.family = p + QLatin1Char(' ') + n.family;
        }
        if (!literal.isEmpty())
            written << QLatin1Char('{') + literal + QLatin1Char('}');
        else if (!n.family.isEmpty())
            written << InvertedName(n);
    }
    return written.join(QStringLiteral(" and "));
}

// A year alone as CSL's date parts, anything else ("c. 1900", "1998-2001") as written.
QJsonObject dateTo(const QString& year)
{
    static const QRegularExpression plainYear(QStringLiteral("^-?\\d{1,4}$"));
    if (plainYear.match(year).hasMatch())
        return {{QStringLiteral("date-parts"), QJsonArray{QJsonArray{year.toInt()}}}};
    return {{QStringLiteral("literal"), year}};
}

QString yearFrom(const QJsonValue& issued)
{
    const QJsonObject date = issued.toObject();
    const QJsonValue first = date.value(QStringLiteral("date-parts")).toArray().at(0).toArray().at(0);
    if (first.isDouble())
        return QString::number(first.toInt());
    if (first.isString())
        return first.toString();
    const QString literal = date.value(QStringLiteral("literal")).toString().trimmed();
    if (!literal.isEmpty())
        return literal;
    const QString raw = date.value(QStringLiteral("raw")).toString().trimmed(); // "2001-05-12"
    const QRegularExpressionMatch year = QRegularExpression(QStringLiteral("\\d{4}")).match(raw);
    return year.hasMatch() ? year.captured() : raw;
}

// The line of an offset in a file's text, for the error.
int lineAt(const QByteArray& text, qsizetype offset)
{
    return int(text.left(offset).count('\n')) + 1;
}

} // namespace

QByteArray WriteCslJson(const QList<SourceRow>& sources, const QStringList& ids)
{
    QJsonArray items;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const SourceRow& s = sources[i];
        const SourceKind& kind = KindOf(s[Type]);
        QJsonObject item{{QStringLiteral("id"), ids[i]}, {QStringLiteral("type"), QLatin1String(kind.csl)}};
        const auto put = [&item](const char* key, const QString& value) {
            if (!value.trimmed().isEmpty())
                item.insert(QLatin1String(key), value.trimmed());
        };
        for (const auto& [field, key] : kNameFields) {
            const QJsonArray names = namesTo(s[field]);
            if (!names.isEmpty())
                item.insert(QLatin1String(key), names);
        }
        // An article is the work; the title it stands in (a journal, a book) holds it.
        const bool inHost = !s[Article].trimmed().isEmpty() && !s[Title].trimmed().isEmpty();
        put("title", inHost ? s[Article] : s[Title].trimmed().isEmpty() ? s[Article] : s[Title]);
        if (inHost)
            put("container-title", s[Title]);
        put("volume", s[Volumes]);
        put("publisher-place", s[Place]);
        put("publisher", s[Publisher]);
        if (!s[Year].trimmed().isEmpty())
            item.insert(QStringLiteral("issued"), dateTo(s[Year].trimmed()));
        put(kind.part && QLatin1String(kind.bibtex) == QLatin1String("article") ? "ISSN" : "ISBN", s[Isbn]);
        items.append(item);
    }
    return QJsonDocument(items).toJson(QJsonDocument::Indented);
}

QList<SourceRow> ReadCslJson(const QByteArray& text, const QString& name)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw SourceFileError(QStringLiteral("%1, line %2: %3").arg(name).arg(lineAt(text, error.offset)).arg(error.errorString()).toStdString());
    if (!document.isArray())
        throw SourceFileError(QStringLiteral("%1 is not a CSL JSON file: it holds no array of sources.").arg(name).toStdString());
    QList<SourceRow> rows;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            throw SourceFileError(QStringLiteral("%1 is not a CSL JSON file: source %2 is not an object.").arg(name).arg(rows.size() + 1).toStdString());
        const QJsonObject item = value.toObject();
        const auto text = [&item](const char* key) {
            const QJsonValue v = item.value(QLatin1String(key));
            return v.isDouble() ? QString::number(v.toDouble()) : v.toString().trimmed();
        };
        SourceRow s(FieldCount);
        s[ShortName] = text("id");
        s[Type] = TypeOfCsl(text("type"));
        for (const auto& [field, key] : kNameFields)
            s[field] = namesFrom(item.value(QLatin1String(key)).toArray());
        const QString host = text("container-title");
        s[Article] = host.isEmpty() ? QString() : text("title");
        s[Title] = host.isEmpty() ? text("title") : host;
        s[Volumes] = text("volume");
        s[Place] = text("publisher-place");
        s[Publisher] = text("publisher");
        s[Year] = yearFrom(item.value(QStringLiteral("issued")));
        s[Isbn] = !text("ISBN").isEmpty() ? text("ISBN") : text("ISSN");
        rows << s;
    }
    return rows;
}

} // namespace sources
