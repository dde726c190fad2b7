#pragma once

// Engine internals shared by Database, Recordset and Workspace.

#include "platform/jet/busywait.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

struct sqlite3;

namespace jet {

struct Connection {
    QString name; // Qt SQL connection name
    QString path;
    QString account;
    QSet<QString> deniedTables;         // lower-cased tables the account may not write
    QString lastDenied;                 // the table of the last refused write, for the message
    std::unique_ptr<BusyWait> busyWait; // goes after the handle: ~Connection closes that first

    ~Connection();
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    // The engine's own handle under Qt SQL's connection; null if it is not SQLite.
    sqlite3* handle() const;

    // Prepares, binds and runs a statement; throws JetError on failure.
    QSqlQuery run(const QString& sql, const QVariantList& params = {});
    QString quoted(const QString& identifier) const;
};

} // namespace jet
