#pragma once

#include "platform/jet/cursor.h"
#include "platform/jet/recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace jet {

struct Connection;

// An updatable selection of one table's rows, as the windows' data sources show them.
struct RecordSource {
    QString table;
    QString where; // SQL written by the program; user values go in params
    QVariantList params;
    QString orderBy;
};

// An open database file. Copies share one connection, closed with the last copy.
// Every failure is thrown as JetError with the engine's number.
class Database {
public:
    Database() = default;

    bool isOpen() const { return static_cast<bool>(conn_); }
    QString path() const;
    QString account() const;

    // Runs an action statement (UPDATE, DELETE, INSERT …); returns the rows affected.
    int execute(const QString& sql, const QVariantList& params = {}) const;

    // A read-only snapshot of a query's rows.
    Recordset openRecordset(const QString& sql, const QVariantList& params = {}) const;

    // A walk over a query's rows from first to last, for jobs that read each row once.
    Cursor openCursor(const QString& sql, const QVariantList& params = {}) const;

    // An updatable set of a table's rows; `where` and `orderBy` are SQL written by the
    // program, every user value goes in `params`.
    Recordset openTable(const QString& table, const QString& where = {}, const QVariantList& params = {},
                        const QString& orderBy = {}) const;

    Recordset openTable(const RecordSource& source) const
    {
        return openTable(source.table, source.where, source.params, source.orderBy);
    }

    QStringList tableNames() const;
    QStringList fieldNames(const QString& table) const;

    void beginTrans() const;
    void commitTrans() const;
    void rollback() const;

    void close();

private:
    friend class Workspace;
    explicit Database(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}
    std::shared_ptr<Connection> conn_;
};

// All-or-nothing scope: rolls back unless commit() was reached.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database db_;
    bool done_ = false;
};

} // namespace jet
