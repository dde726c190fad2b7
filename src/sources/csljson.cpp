/*
 * Reads and writes CSL JSON, the array of source objects that citation processors use, as the
 * project's SourceRow values. WriteCslJson turns each row into one object: names go through
 * namesTo, the year through dateTo, and the title is split between title and container-title.
 * rowOf reverses each of these steps for ReadCslJson. ReadCslJson does not parse the file whole;
 * it walks the top-level array itself with skipBlanks and valueEnd and hands each object alone to
 * the Qt parser through checkedJson, then checkType checks its fields before a row is built. Every
 * failure is thrown as SourceFileError naming the file and, where known, the line or the source's
 * position.
 */
#include "sources/csljson.h"

#include "sources/sourcefiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace sources {

namespace {

// Pairs each name field of a row with its CSL key; the writer and the reader both walk this table,
// so a field added here is written and read alike.
const std::pair<db::SourceField, const char*> kNameFields[] = {
    {Author, "author"}, {Editor, "editor"}, {Compiler, "compiler"}, {Translator, "translator"}};

// Splits a row's names field with NamesIn and parses each name with ParseName. A corporate name
// goes out whole as "literal"; a person goes out as "family", with "given" and "suffix" added only
// when not empty. An empty field gives an empty array, which the writer leaves out.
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

// Joins CSL name objects back into one field with " and ": a literal in braces so it stays one
// name, a person through InvertedName. An object with neither a literal nor a family name, such as
// one with only "given", is dropped.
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
            // Particles join only a present family name, the non-dropping one first:
            // {"dropping-particle": "de", "non-dropping-particle": "la", "family": "Fontaine"}
            // gives "la Fontaine", then "de la Fontaine".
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
    // Up to four digits with an optional minus: "1998" gives {"date-parts": [[1998]]} and "-44"
    // gives [[-44]], while "10000" or "1998-2001" fall to "literal".
    static const QRegularExpression plainYear(QStringLiteral("^-?\\d{1,4}$"));
    if (plainYear.match(year).hasMatch())
        return {{QStringLiteral("date-parts"), QJsonArray{QJsonArray{year.toInt()}}}};
    return {{QStringLiteral("literal"), year}};
}

// Reads a CSL date back as a year, trying in turn the first date part (number or text), then
// "literal", then the first four-digit run in "raw"; an issued that is missing or not an object
// gives an empty string.
QString yearFrom(const QJsonValue& issued)
{
    const QJsonObject date = issued.toObject();
    // QJsonArray::at past the end gives an undefined value, so a date without parts fails both
    // tests below and falls through.
    const QJsonValue first = date.value(QStringLiteral("date-parts")).toArray().at(0).toArray().at(0);
    if (first.isDouble())
        return QString::number(first.toInt());
    if (first.isString())
        return first.toString();
    const QString literal = date.value(QStringLiteral("literal")).toString().trimmed();
    if (!literal.isEmpty())
        return literal;
    const QString raw = date.value(QStringLiteral("raw")).toString().trimmed(); // "2001-05-12"
    // A raw date with no four digits in a row, such as "Spring", is returned whole.
    const QRegularExpressionMatch year = QRegularExpression(QStringLiteral("\\d{4}")).match(raw);
    return year.hasMatch() ? year.captured() : raw;
}

// The line of an offset in a file's text, for the error.
int lineAt(const QByteArray& text, qsizetype offset) { return int(text.left(offset).count('\n')) + 1; }

// Returns the first offset past JSON's four blank characters, or the text's size when only blanks
// remain.
qsizetype skipBlanks(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
        ++at;
    return at;
}

// Where the object or array that starts at `at` ends (past its closing bracket); -1 when
// the file ends first. Strings are skipped whole, so brackets in them do not count.
qsizetype valueEnd(const QByteArray& text, qsizetype at)
{
    // For {"a":[1,"]"]} the depth goes to 1, then 2 at "["; the "]" inside quotes is passed over,
    // the real "]" brings it back to 1 and "}" to 0, returning the offset after "}".
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A backslash skips the byte after it, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
        if (depth == 0 && !quoted) // not an object or array: its end is found by the parser
            return -1;
    }
    return -1;
}

// A piece of the file parsed, or an error naming the line of the file where it failed.
QJsonDocument checkedJson(const QByteArray& piece, const QString& name, const QByteArray& text, qsizetype offset)
{
    // error.offset counts from the piece's start, so the piece's offset in the file is added to
    // find the line.
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(piece, &error);
    if (error.error != QJsonParseError::NoError)
        throw SourceFileError(QStringLiteral("%1, line %2: %3")
                                  .arg(name, QString::number(lineAt(text, offset + error.offset)), error.errorString())
                                  .toStdString());
    return document;
}

// A value of an item's field in the type CSL JSON gives it, or an error naming the item.
void checkType(const QJsonObject& item, const QString& key, bool ok, const QString& wanted, const QString& name,
               qsizetype number)
{
    // ok is the caller's own test of the value; only when it fails is the value's JSON type
    // described. Absent and null values pass every caller's test, so the last choice, "text",
    // names a string.
    if (ok)
        return;
    const QJsonValue v = item.value(key);
    const QString given = v.isArray()    ? QStringLiteral("a list")
                          : v.isObject() ? QStringLiteral("an object")
                          : v.isBool()   ? QStringLiteral("true or false")
                          : v.isDouble() ? QStringLiteral("a number")
                                         : QStringLiteral("text");
    const QString id =
        item.value(QStringLiteral("id")).isString() ? item.value(QStringLiteral("id")).toString() : QString();
    throw SourceFileError(QStringLiteral("%1: source %2%3 gives \"%4\" as %5, where CSL JSON has %6.")
                              .arg(name, QString::number(number),
                                   id.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(id), key, given, wanted)
                              .toStdString());
}

// Turns one item into a row after checking the type of every key it reads; number is the item's
// 1-based position, for errors. A text key may be a string or a number, a names key an array of
// objects, and issued an object.
SourceRow rowOf(const QJsonObject& item, const QString& name, qsizetype number)
{
    static const char* const kTexts[] = {
        "id",        "type", "title", "container-title", "volume", "number-of-volumes", "publisher-place",
        "publisher", "ISBN", "ISSN"};
    for (const char* key : kTexts) {
        const QJsonValue v = item.value(QLatin1String(key));
        checkType(item, QLatin1String(key), v.isUndefined() || v.isNull() || v.isString() || v.isDouble(),
                  QStringLiteral("text"), name, number);
    }
    for (const auto& [field, key] : kNameFields) {
        const QJsonValue v = item.value(QLatin1String(key));
        bool ok = v.isUndefined() || v.isNull() || v.isArray();
        // toArray gives an empty array for a non-array, so ok stays false for one; a single entry
        // that is not an object fails the whole list.
        for (const QJsonValue& n : v.toArray())
            ok = ok && n.isObject();
        checkType(item, QLatin1String(key), ok, QStringLiteral("a list of names"), name, number);
    }
    const QJsonValue issued = item.value(QStringLiteral("issued"));
    checkType(item, QStringLiteral("issued"), issued.isUndefined() || issued.isNull() || issued.isObject(),
              QStringLiteral("a date"), name, number);
    // CSL's rich text (italics, bold, super- and subscripts, small capitals, text kept
    // from case changes) is formatting: the project keeps its text.
    static const QRegularExpression markup(
        QStringLiteral(R"(</?(?:i|b|sup|sub)>|<span(?:\s+(?:class|style)="[^"]*")+\s*>|</span>)"));
    const auto text = [&item](const char* key) {
        const QJsonValue v = item.value(QLatin1String(key));
        // A number becomes its decimal text (12 gives "12", 2.5 gives "2.5"); a string loses its
        // markup tags and outer blanks; anything else reads as empty.
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString().remove(markup).trimmed();
    };
    SourceRow s(FieldCount);
    s[ShortName] = text("id");
    s[Type] = TypeOfCsl(text("type"));
    for (const auto& [field, key] : kNameFields)
        s[field] = namesFrom(item.value(QLatin1String(key)).toArray());
    const QString host = text("container-title");
    // With a container-title, the item's title becomes the article and the container the title,
    // the reverse of the writer's split.
    s[Article] = host.isEmpty() ? QString() : text("title");
    s[Title] = host.isEmpty() ? text("title") : host;
    // A volume wins over a count; a count of 3 alone becomes "3 vols.".
    s[Volumes] = !text("volume").isEmpty()              ? text("volume")
                 : !text("number-of-volumes").isEmpty() ? text("number-of-volumes") + QStringLiteral(" vols.")
                                                        : QString();
    s[Place] = text("publisher-place");
    s[Publisher] = text("publisher");
    s[Year] = yearFrom(issued);
    // Both numbers share one field, and ISBN wins when both are given.
    s[Isbn] = !text("ISBN").isEmpty() ? text("ISBN") : text("ISSN");
    return s;
}

} // namespace

// Writes one CSL object per row. ids[i] is the id for sources[i], so ids needs at least as many
// entries as sources; the CSL type comes from the row's kind.
QByteArray WriteCslJson(const QList<SourceRow>& sources, const QStringList& ids)
{
    QJsonArray items;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const SourceRow& s = sources[i];
        const SourceKind& kind = KindOf(s[Type]);
        QJsonObject item{{QStringLiteral("id"), ids[i]}, {QStringLiteral("type"), QLatin1String(kind.csl)}};
        // Every text value is trimmed and a blank one left out, so no key holds an empty string.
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
        // Only an article that has a title goes into a container; an article alone or a title
        // alone becomes the item's title.
        put("title", inHost ? s[Article] : s[Title].trimmed().isEmpty() ? s[Article] : s[Title]);
        if (inHost)
            put("container-title", s[Title]);
        // When VolumeCount finds a count in the field, the count goes out as number-of-volumes;
        // otherwise the field goes out as written under volume.
        if (const QString count = VolumeCount(s[Volumes]); !count.isEmpty())
            put("number-of-volumes", count);
        else
            put("volume", s[Volumes]);
        put("publisher-place", s[Place]);
        put("publisher", s[Publisher]);
        if (!s[Year].trimmed().isEmpty())
            item.insert(QStringLiteral("issued"), dateTo(s[Year].trimmed()));
        // A part whose BibTeX type is article puts its number under ISSN; every other kind puts it
        // under ISBN.
        put(kind.part && QLatin1String(kind.bibtex) == QLatin1String("article") ? "ISSN" : "ISBN", s[Isbn]);
        items.append(item);
    }
    return QJsonDocument(items).toJson(QJsonDocument::Indented);
}

// Rows keep the file's order, and an empty array gives no rows.
QList<SourceRow> ReadCslJson(const QByteArray& text, const QString& name)
{
    // Read an item at a time: the whole file as one document takes many times its size.
    const auto failure = [&](qsizetype at, const QString& what) {
        // Builds, but does not throw, an error naming the file and the line of offset at; the
        // callers throw it.
        return SourceFileError(
            QStringLiteral("%1, line %2: %3").arg(name, QString::number(lineAt(text, at)), what).toStdString());
    };
    // A UTF-8 byte order mark, three bytes, is skipped before the blanks.
    qsizetype at = skipBlanks(text, text.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    // A file that is blank or starts with anything but "[" is refused. When it starts with "{",
    // checkedJson runs first, so a JSON syntax error is reported with its line before the plainer
    // message.
    if (at == text.size() || text[at] != '[') {
        if (at < text.size() && text[at] == '{') // an object: parsed for its own errors first
            checkedJson(text.mid(at), name, text, at);
        throw SourceFileError(
            QStringLiteral("%1 is not a CSL JSON file: it holds no array of sources.").arg(name).toStdString());
    }
    QList<SourceRow> rows;
    at = skipBlanks(text, at + 1);
    if (at < text.size() && text[at] == ']')
        return rows;
    for (;;) {
        if (at == text.size())
            throw failure(at, QStringLiteral("the file ends inside its array of sources"));
        // A comma followed by "]" also lands here, since every source after a comma must start
        // with "{".
        if (text[at] != '{')
            throw SourceFileError(QStringLiteral("%1 is not a CSL JSON file: source %2 is not an object.")
                                      .arg(name, QString::number(rows.size() + 1))
                                      .toStdString());
        // valueEnd finds the object's end without parsing it; -1 means the file ends before its
        // braces close.
        const qsizetype end = valueEnd(text, at);
        if (end < 0) {
            checkedJson(text.mid(at), name, text, at); // throws with the line of the fault
            throw failure(at, QStringLiteral("the file ends inside source %1").arg(rows.size() + 1));
        }
        // fromRawData wraps the object's bytes in place without copying them; text outlives this
        // call, so the bytes stay valid while they are parsed.
        const QJsonObject item =
            checkedJson(QByteArray::fromRawData(text.constData() + at, end - at), name, text, at).object();
        rows << rowOf(item, name, rows.size() + 1);
        // CheckSourceCount is given the running count after each row is added, before the rest of
        // the file is read.
        CheckSourceCount(rows.size(), name);
        at = skipBlanks(text, end);
        if (at < text.size() && text[at] == ',') {
            at = skipBlanks(text, at + 1);
            continue;
        }
        // The array's "]" ends the read only when nothing but blanks follows it; any other text
        // after it is an error.
        if (at < text.size() && text[at] == ']' && skipBlanks(text, at + 1) == text.size())
            return rows;
        // At the file's end the array was never closed. Otherwise the byte after a source is
        // neither a comma nor "]", and the message counts the source just read.
        throw failure(at,
                      at == text.size()
                          ? QStringLiteral("the file ends inside its array of sources")
                          : QStringLiteral("a comma or the array's end is missing after source %1").arg(rows.size()));
    }
}

} // namespace sources
