/*
 * Wraps one prepared SQLite statement for a forward-only walk over its rows. The constructor
 * prepares the SQL on the connection's native handle, binds the parameters and records the column
 * names. next() steps the statement, and the column readers read the current row straight from it.
 * restart() rewinds and rebinds, so one statement can serve many runs, and the held Connection
 * keeps the handle alive for as long as the statement exists.
 */
#include "platform/jet/cursor.h"

#include "platform/jet/connection.h"
#include "platform/jet/jeterror.h"

#include <sqlite3.h>

namespace jet {

Cursor::Cursor(std::shared_ptr<Connection> conn, const QString& sql, const QVariantList& params)
    : conn_(std::move(conn))
{
    sqlite3* db = conn_->handle();
    // A connection whose driver is not SQLite has no native handle, so there is nothing to prepare
    // the statement on.
    if (!db)
        throw JetError(ReservedError, QStringLiteral("Object invalid or no longer set"));
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr);
    // Prepare leaves stmt_ null for SQL with nothing to run, such as an empty or blank string, and
    // that case is refused here as well.
    if (rc != SQLITE_OK || !stmt_)
        throw JetError::fromEngine(db, rc);
    try {
        bind(params);
    } catch (const JetError&) {
        // A constructor that throws does not run the destructor, so the statement is finalized
        // here before the error is passed on.
        sqlite3_finalize(stmt_);
        throw;
    }
    for (int i = 0; i < sqlite3_column_count(stmt_); ++i)
        names_ << QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

void Cursor::bind(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        int bound = SQLITE_OK;
        if (p.isNull()) {
            // SQLite numbers its parameters from 1, so params[0] fills the first "?".
            bound = sqlite3_bind_null(stmt_, i + 1);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong || p.typeId() == QMetaType::Bool) {
            // A bool goes in as the integer 1 or 0.
            bound = sqlite3_bind_int64(stmt_, i + 1, p.toLongLong());
        } else if (p.typeId() == QMetaType::Double) {
            bound = sqlite3_bind_double(stmt_, i + 1, p.toDouble());
        } else if (p.typeId() == QMetaType::QByteArray) {
            const QByteArray value = p.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because value is destroyed at the end
            // of this branch.
            bound = sqlite3_bind_text(stmt_, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        } else {
            // Any other type, a date for example, is bound as its string form.
            const QByteArray value = p.toString().toUtf8();
            bound = sqlite3_bind_text(stmt_, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        if (bound != SQLITE_OK)
            throw JetError::fromEngine(sqlite3_db_handle(stmt_), bound);
    }
}

void Cursor::restart(const QVariantList& params)
{
    sqlite3_reset(stmt_);
    // Clearing first means that parameters beyond the new list are bound as NULL instead of
    // keeping the previous run's values.
    sqlite3_clear_bindings(stmt_);
    bind(params);
}

Cursor::Cursor(Cursor&& other) noexcept
    : conn_(std::move(other.conn_)), stmt_(std::exchange(other.stmt_, nullptr)), names_(std::move(other.names_))
{
}

Cursor::~Cursor() { sqlite3_finalize(stmt_); }

bool Cursor::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result is an engine failure, and the statement's own connection supplies the
    // message.
    throw JetError::fromEngine(sqlite3_db_handle(stmt_), rc);
}

bool Cursor::hasField(const QString& name) const { return names_.contains(name, Qt::CaseInsensitive); }

int Cursor::column(const QString& name) const
{
    // When a query yields two columns with the same name, the first match wins.
    for (int c = 0; c < names_.size(); ++c) {
        if (names_[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    throw JetError(ItemNotFound, QStringLiteral("Item not found in this collection"));
}

bool Cursor::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

QByteArrayView Cursor::utf8(int column) const
{
    // The text is fetched before its length so that the byte count is that of the UTF-8 form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return {bytes, sqlite3_column_bytes(stmt_, column)};
}

QString Cursor::text(int column) const
{
    const QByteArrayView bytes = utf8(column);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

QVariant Cursor::value(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, column));
    // A BLOB also lands here and is returned as text.
    default: return text(column);
    }
}

} // namespace jet
