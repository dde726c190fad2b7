/*
 * Builds note searches over Notes: a field name maps to a search target, the target to a column,
 * and one shared condition becomes either a record source for a form or a cursor. Where the
 * full-text index exists, the condition first narrows the rows through it. SearchList gives the
 * values of a field's saved query.
 */
#include "db/search.h"

#include "db/searchindex.h"

namespace db {

std::optional<SearchIn> SearchInField(const QString& field)
{
    // Only these three names map; any other field, Link included, has no search target.
    if (field == QLatin1String("Slot"))
        return SearchIn::Headings;
    if (field == QLatin1String("Key"))
        return SearchIn::SubHeadings;
    if (field == QLatin1String("Note"))
        return SearchIn::Notes;
    return std::nullopt;
}

QString SearchColumn(const jet::Database& db, SearchIn in)
{
    switch (in) {
    case SearchIn::Headings: return QStringLiteral("Slot");
    case SearchIn::SubHeadings: return QStringLiteral("\"Key\"");
    case SearchIn::Notes: break;
    }
    // Projects whose Notes lack TextNote search the rich-text Note column instead.
    return db.fieldNames(QStringLiteral("Notes")).contains(QStringLiteral("TextNote"), Qt::CaseInsensitive)
               ? QStringLiteral("TextNote")
               : QStringLiteral("Note");
}

namespace {

// The condition a search puts on Notes, with its values: the pattern, and where the
// project has the index and the pattern a run of three characters, the rows the index
// says can match.
std::pair<QString, QVariantList> searchCondition(const jet::Database& db, SearchIn in, const QString& pattern)
{
    const QString column = SearchColumn(db, in);
    // The index is used only for Notes searched in TextNote, and an empty query from
    // SearchIndexQuery falls back to LIKE alone.
    const QString narrowed = in == SearchIn::Notes && column == QLatin1String("TextNote") && HasSearchIndex(db)
                                 ? SearchIndexQuery(pattern)
                                 : QString();
    if (narrowed.isEmpty())
        return {column + QStringLiteral(" LIKE ?"), {pattern}};
    // The index only preselects rows, and each must still pass the LIKE; the values follow the
    // placeholders, index query first.
    return {QStringLiteral("NoteID IN (SELECT rowid FROM %1 WHERE %1 MATCH ?) AND %2 LIKE ?")
                .arg(kSearchIndexTable, column),
            {narrowed, pattern}};
}

} // namespace

jet::RecordSource SearchResults(const jet::Database& db, SearchIn in, const QString& pattern)
{
    auto [condition, values] = searchCondition(db, in, pattern);
    return {QStringLiteral("Notes"), condition, values, QStringLiteral("Slot, \"Key\", NoteID")};
}

// Same condition and order as SearchResults, read as a cursor over three columns.
jet::Cursor FindNotes(const jet::Database& db, SearchIn in, const QString& pattern)
{
    auto [condition, values] = searchCondition(db, in, pattern);
    return db.openCursor(
        QStringLiteral("SELECT Slot, \"Key\", NoteID FROM Notes WHERE %1 ORDER BY Slot, \"Key\", NoteID")
            .arg(condition),
        values);
}

QStringList SearchList(const jet::Database& db, const QString& field)
{
    QString sql;
    // Link lists each LinkFrom once; any other field gives an empty list, and null values are
    // skipped below.
    if (field == QLatin1String("Slot"))
        sql = QStringLiteral("SELECT Slot FROM qdfSlots");
    else if (field == QLatin1String("Key"))
        sql = QStringLiteral("SELECT \"Key\" FROM qdfKeys");
    else if (field == QLatin1String("Link"))
        sql = QStringLiteral("SELECT DISTINCT LinkFrom FROM qdfLinks");
    else
        return {};
    QStringList values;
    jet::Cursor rows = db.openCursor(sql);
    while (rows.next()) {
        if (!rows.isNull(0))
            values << rows.text(0);
    }
    return values;
}

} // namespace db
