/*
 * Reads and adds rows of tblSources as lists of text in kSourceColumns' order. The SELECT and the
 * INSERT both build their column lists from that one array, so both name the fields in the same
 * order. Reading keeps Null apart from empty text, but adding stores every empty value as Null.
 * AddSources puts its inserts in one transaction, and the source types come from tblSourceTypes
 * with Nulls left out.
 */
#include "db/sources.h"

#include "platform/jet/jeterror.h"

namespace db {

// This order must match the SourceField enum, because a row's values are indexed by those
// enumerators.
const char* const kSourceColumns[FieldCount] = {
    "SourceShortName", "SourceType", "Author",         "Editor",    "Compiler",      "Translator", "ArticleTitle",
    "SourceTitle",     "Volumes",    "PlacePublished", "Publisher", "YearPublished", "ISBN"};

namespace {

// Gives "SourceShortName, SourceType, …, ISBN"; the first column gets no separator before it.
QString columnList()
{
    QString columns;
    for (int c = 0; c < FieldCount; ++c)
        columns += QLatin1String(c ? ", " : "") + QLatin1String(kSourceColumns[c]);
    return columns;
}

} // namespace

QList<SourceRow> ReadSources(const jet::Database& db, SourceOrder order)
{
    QList<SourceRow> sources;
    // With SourceOrder::Stored no ORDER BY is added, so rows come in whatever order the engine
    // returns them.
    jet::Cursor rows = db.openCursor(QStringLiteral("SELECT %1 FROM tblSources%2")
                                         .arg(columnList(), order == SourceOrder::ByShortName
                                                                ? QStringLiteral(" ORDER BY SourceShortName")
                                                                : QString()));
    while (rows.next()) {
        SourceRow s;
        s.reserve(FieldCount);
        for (int c = 0; c < FieldCount; ++c) {
            const QString value = rows.text(c);
            // A Null field becomes a null QString. Non-Null text that reads back null becomes
            // QString(0, QChar()), which is empty but not null, so callers can tell the two apart
            // with isNull().
            s << (rows.isNull(c)   ? QString()
                  : value.isNull() ? QString(0, QChar())
                                   : value); // an empty text is not Null
        }
        sources << s;
    }
    return sources;
}

void InsertSource(const jet::Database& db, const SourceRow& source)
{
    // Built once, on the first call: one "?" for each field, 13 in all, bound in kSourceColumns'
    // order.
    static const QString insert = [] {
        QString marks = QStringLiteral("?");
        for (int c = 1; c < FieldCount; ++c)
            marks += QStringLiteral(", ?");
        return QStringLiteral("INSERT INTO tblSources (%1) VALUES (%2)").arg(columnList(), marks);
    }();
    QVariantList values;
    for (const QString& v : source)
        values << (v.isEmpty() ? QVariant() : QVariant(v));
    db.execute(insert, values);
}

void AddSources(const jet::Database& db, const QList<SourceRow>& sources)
{
    // commit is only reached after every insert has succeeded; a JetError from any row leaves it
    // uncalled.
    jet::Transaction transaction(db);
    for (const SourceRow& s : sources)
        InsertSource(db, s);
    transaction.commit();
}

jet::RecordSource AllSources() { return {QStringLiteral("tblSources"), {}, {}, {}}; }

QStringList SourceTypeList(const jet::Database& db)
{
    QStringList types;
    jet::Cursor rows = db.openCursor(QStringLiteral("SELECT SourceType FROM tblSourceTypes"));
    while (rows.next()) {
        if (!rows.isNull(0))
            types << rows.text(0);
    }
    return types;
}

} // namespace db
