#include "platform/jet/changes.h"

#include "platform/jet/cursor.h"

// Debian builds SQLite with the pre-update hook; its declarations come with this macro.
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

namespace jet {

namespace {

thread_local ChangeCapture* current = nullptr;

QVariant valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

QString columnList(const Database& db, const QString& table)
{
    return db.fieldNames(table)
        .replaceInStrings(QLatin1String("\""), QLatin1String("\"\""))
        .join(QLatin1String("\", \""));
}

} // namespace

// Called by the engine before each row change, from C: nothing may be thrown through it.
void noteChange(void*, sqlite3* db, int op, const char* database, const char* table, long long oldRowid,
                long long newRowid)
{
    if (!current || qstrcmp(database, "main") != 0)
        return;
    const QString name = QString::fromUtf8(table);
    if (!current->tables_.contains(name, Qt::CaseInsensitive))
        return;
    try {
        RowImages& rows = current->before_[name];
        if (op == SQLITE_INSERT) {
            rows.try_emplace(newRowid, std::nullopt); // not there before, unless touched already
            return;
        }
        if (rows.count(oldRowid) == 0) {
            QVariantList values;
            const int columns = sqlite3_preupdate_count(db);
            for (int i = 0; i < columns; ++i) {
                sqlite3_value* v = nullptr;
                sqlite3_preupdate_old(db, i, &v);
                values << (v ? valueOf(v) : QVariant());
            }
            rows.emplace(oldRowid, std::move(values));
        }
        if (op == SQLITE_UPDATE && newRowid != oldRowid)
            rows.try_emplace(newRowid, std::nullopt);
    } catch (...) {
        current->complete_ = false; // nothing may unwind through the engine
    }
}

ChangeCapture::ChangeCapture(const QStringList& tables) : tables_(tables), outer_(current) { current = this; }

ChangeCapture::~ChangeCapture() { current = outer_; }

void InstallChangeHook(sqlite3* db) { sqlite3_preupdate_hook(db, noteChange, nullptr); }

void VisitRows(const Database& db, const QString& table, const std::vector<qint64>& rowids,
               const std::function<void(size_t index, const RowImage& now)>& visit)
{
    Cursor row =
        db.openCursor(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE rowid = ?").arg(columnList(db, table), table),
                      {QVariant(qlonglong(0))});
    const int columns = int(db.fieldNames(table).size());
    for (size_t i = 0; i < rowids.size(); ++i) {
        row.restart({QVariant(qlonglong(rowids[i]))});
        if (!row.next()) {
            visit(i, std::nullopt);
            continue;
        }
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values << row.value(c);
        visit(i, values);
    }
}

void WriteRows(const Database& db, const QString& table, const std::vector<qint64>& rowids,
               const std::function<RowImage(size_t index)>& imageOf)
{
    const QStringList columns = db.fieldNames(table);
    QString marks = QStringLiteral("?");
    for (int i = 0; i < columns.size(); ++i)
        marks += QStringLiteral(", ?");
    Cursor remove =
        db.openCursor(QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(table), {QVariant(qlonglong(0))});
    for (const qint64 rowid : rowids) {
        remove.restart({QVariant(qlonglong(rowid))});
        remove.next();
    }
    // Put back after every row is gone: a unique value may move from one row to another.
    Cursor insert = db.openCursor(
        QStringLiteral("INSERT INTO \"%1\" (rowid, \"%2\") VALUES (%3)").arg(table, columnList(db, table), marks),
        QVariantList(columns.size() + 1));
    for (size_t i = 0; i < rowids.size(); ++i) {
        const RowImage image = imageOf(i);
        if (!image)
            continue;
        QVariantList values{QVariant(qlonglong(rowids[i]))};
        values << *image;
        insert.restart(values);
        insert.next();
    }
}

} // namespace jet
