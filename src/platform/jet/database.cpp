/*
 * Implements Database and the Connection that its copies share. Statements run through Qt SQL's
 * prepared queries, or through a Cursor on the native handle, and every failure becomes a
 * JetError. openRecordset copies every row of a query into memory. openTable keeps only the
 * matching rowids and the table's column names. Transaction pairs beginTrans with a rollback in
 * its destructor, unless commit succeeded.
 */
#include "platform/jet/database.h"

#include "platform/jet/connection.h"
#include "platform/jet/jeterror.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace jet {

Connection::~Connection()
{
    {
        // The copy lives in its own scope so that it is gone before removeDatabase, which Qt
        // expects of a connection that is being removed.
        QSqlDatabase d = db();
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlQuery Connection::run(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // Cleared before each statement, so a refusal message names only a table that was refused
    // during this one.
    lastDenied.clear();
    if (!q.prepare(sql))
        throw JetError::fromSql(q.lastError(), lastDenied);
    // The values bind in order to the statement's positional placeholders.
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw JetError::fromSql(q.lastError(), lastDenied);
    return q;
}

sqlite3* Connection::handle() const
{
    const QVariant v = db().driver()->handle();
    // Qt's SQLite driver hands out its handle typed "sqlite3*"; a handle from any other driver is
    // not one.
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString Connection::quoted(const QString& identifier) const
{
    return db().driver()->escapeIdentifier(identifier, QSqlDriver::TableName);
}

QString Database::path() const { return conn_ ? conn_->path : QString(); }
QString Database::account() const { return conn_ ? conn_->account : QString(); }

namespace {
Connection& require(const std::shared_ptr<Connection>& conn)
{
    // A default-constructed or closed Database has no connection, and every operation reports that
    // as 3000.
    if (!conn)
        throw JetError(ReservedError, QStringLiteral("Object invalid or no longer set"));
    return *conn;
}
} // namespace

int Database::execute(const QString& sql, const QVariantList& params) const
{
    return require(conn_).run(sql, params).numRowsAffected();
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q = require(conn_).run(sql, params);
    Recordset rs;
    rs.conn_ = conn_;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        rs.names_ << rec.fieldName(i);
        // Lower-cased keys let a field be found whatever its letter case.
        rs.columns_.insert(rec.fieldName(i).toLower(), i);
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        rs.rows_.push_back(std::move(row));
    }
    // One deletion flag per row, all of them clear.
    rs.deleted_.assign(rs.rows_.size(), false);
    return rs;
}

Cursor Database::openCursor(const QString& sql, const QVariantList& params) const
{
    require(conn_);
    return Cursor(conn_, sql, params);
}

Recordset Database::openTable(const QString& table, const QString& where, const QVariantList& params,
                              const QString& orderBy) const
{
    Connection& c = require(conn_);
    QString sql = QStringLiteral("SELECT _rowid_ FROM %1").arg(c.quoted(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // Without an order, the table's own (row) order, as the engine's table-type set gives
    // it; SQLite may otherwise answer through any index, a unique one's order included.
    sql += QStringLiteral(" ORDER BY ") + (orderBy.isEmpty() ? QStringLiteral("_rowid_") : orderBy);
    // Only the rows' ids are read now; a row's values when it is looked at, so that a
    // set of any size costs little.
    Recordset rs;
    Cursor ids = openCursor(sql, params); // a missing table is reported here
    while (ids.next())
        rs.rowids_.push_back(ids.value(0).toLongLong());
    rs.conn_ = conn_;
    rs.table_ = table;
    rs.names_ = fieldNames(table);
    for (int i = 0; i < rs.names_.size(); ++i)
        rs.columns_.insert(rs.names_[i].toLower(), i);
    rs.rows_.resize(rs.rowids_.size());
    rs.deleted_.assign(rs.rows_.size(), false);
    return rs;
}

QStringList Database::tableNames() const
{
    QStringList names;
    QSqlQuery q = require(conn_).run(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList Database::fieldNames(const QString& table) const
{
    QStringList names;
    // The table name is bound as a value, so it needs no quoting; an unknown table gives an empty
    // list.
    QSqlQuery q = require(conn_).run(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void Database::beginTrans() const
{
    if (!require(conn_).db().transaction())
        throw JetError::fromSql(conn_->db().lastError());
}

void Database::commitTrans() const
{
    if (!require(conn_).db().commit())
        throw JetError::fromSql(conn_->db().lastError());
}

void Database::rollback() const
{
    if (!require(conn_).db().rollback())
        throw JetError::fromSql(conn_->db().lastError());
}

// Only this copy lets go; the connection closes when the last copy that shares it does.
void Database::close() { conn_.reset(); }

Transaction::Transaction(const Database& db) : db_(db) { db_.beginTrans(); }

Transaction::~Transaction()
{
    if (!done_) {
        try {
            db_.rollback();
        } catch (const JetError&) {
            // Nothing more can be undone; the caller is already handling the first failure.
        }
    }
}

void Transaction::commit()
{
    db_.commitTrans();
    // Set only after commitTrans returns, so a failed commit still leaves the destructor to roll
    // back.
    done_ = true;
}

} // namespace jet
