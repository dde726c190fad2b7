#include "db/search.h"

namespace db {

std::optional<SearchIn> SearchInField(const QString& field)
{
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
    return db.fieldNames(QStringLiteral("Notes")).contains(QStringLiteral("TextNote"), Qt::CaseInsensitive)
        ? QStringLiteral("TextNote")
        : QStringLiteral("Note");
}

jet::RecordSource SearchResults(const jet::Database& db, SearchIn in, const QString& pattern)
{
    return {QStringLiteral("Notes"), SearchColumn(db, in) + QStringLiteral(" LIKE ?"), {pattern},
            QStringLiteral("Slot, \"Key\", NoteID")};
}

jet::Cursor FindNotes(const jet::Database& db, SearchIn in, const QString& pattern)
{
    return db.openCursor(QStringLiteral("SELECT Slot, \"Key\", NoteID FROM Notes WHERE %1 LIKE ? "
                                        "ORDER BY Slot, \"Key\", NoteID")
                             .arg(SearchColumn(db, in)),
                         {pattern});
}

QStringList SearchList(const jet::Database& db, const QString& field)
{
    QString sql;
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
