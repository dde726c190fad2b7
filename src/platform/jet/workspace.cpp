/*
 * Logs an account on against a workgroup file and opens project files as SQLite connections for
 * it. logOn re-verifies the password only when a fingerprint of the file and credentials differs
 * from the last success, which all threads share behind a mutex. openDatabase opens an existing
 * file read-write and registers the engine's extra functions and hooks. It then reads from the
 * project the tables the account may not write, and the authorizer consults that list on every
 * insert, update or delete.
 */
#include "platform/jet/workspace.h"

#include "platform/jet/changes.h"
#include "platform/jet/connection.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/jetlike.h"
#include "platform/jet/ticks.h"
#include "platform/jet/workgroup.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QUrl>
#include <QUuid>
#include <sqlite3.h>

namespace jet {

namespace {

// How long a project's connection waits for another program's lock before it says the
// project is in use.
constexpr int kBusyBudgetMs = 5000;

// Verifying a password is deliberately slow, and every operation logs on again:
// remember the last good log-on of this process for an unchanged workgroup file.
QByteArray logOnFingerprint(const QString& file, const QString& user, const QString& password)
{
    // The file's path, modification time and size enter the hash, so any rewrite of the workgroup
    // file forces a new check; the NUL keeps user "ab" with password "c" apart from "a" with "bc".
    const QFileInfo info(file);
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(info.absoluteFilePath().toUtf8());
    h.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    h.addData(QByteArray::number(info.size()));
    h.addData(user.toUtf8() + '\0' + password.toUtf8());
    return h.result();
}

int authorizer(void* context, int action, const char* table, const char*, const char*, const char*)
{
    // Reads and schema statements pass; only row writes are checked.
    if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return SQLITE_OK;
    auto* conn = static_cast<Connection*>(context);
    const QString name = QString::fromUtf8(table);
    // Both sides are lower-cased, so a write to "Orders" is denied when "orders" is listed.
    if (conn->deniedTables.contains(name.toLower())) {
        conn->lastDenied = name;
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

} // namespace

Workspace Workspace::logOn(const QString& workgroupFile, const QString& user, const QString& password)
{
    static QMutex mutex;
    static QByteArray lastGood;
    const QByteArray fingerprint = logOnFingerprint(workgroupFile, user, password);
    QMutexLocker lock(&mutex);
    // The file must still exist even when the fingerprint matches, so a deleted file is reported
    // by verify; lastGood changes only after verify returns without throwing.
    if (!QFileInfo(workgroupFile).isFile() || fingerprint != lastGood) {
        workgroup::verify(workgroupFile, user, password);
        lastGood = fingerprint;
    }
    Workspace ws;
    ws.user_ = user;
    return ws;
}

Database Workspace::openDatabase(const QString& path) const
{
    if (!QFileInfo(path).isFile())
        throw JetError(PathNotValid, QStringLiteral("'%1' isn't a valid path. Make sure that the path name is spelled "
                                                    "correctly and that you are connected to the server on which the "
                                                    "file resides")
                                         .arg(path));

    auto conn = std::make_shared<Connection>();
    conn->name = QStringLiteral("jet-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    conn->path = path;
    conn->account = user_;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->name);
        // mode=rw opens without creating, and the file's existence was checked above.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        if (!db.open())
            throw JetError::fromSql(db.lastError());
        sqlite3* handle = conn->handle();
        if (!handle || !registerJetLike(handle))
            throw JetError(ReservedError, QStringLiteral("The database engine could not be initialised"));
        // The authorizer keeps a raw pointer into the shared Connection that the Database returned
        // below also owns.
        sqlite3_set_authorizer(handle, authorizer, conn.get());
        conn->busyWait = std::make_unique<BusyWait>(handle, kBusyBudgetMs);
        InstallTickHook(handle);
        InstallChangeHook(handle);
    }

    // Which tables this account may not write; a file that is not a database has no
    // such list, and is judged by the caller when it looks for its tables.
    Database db(conn);
    try {
        if (db.tableNames().contains(QLatin1String(kWriteDeniedTable))) {
            Recordset denied = db.openRecordset(
                QStringLiteral("SELECT TableName FROM %1 WHERE Account = ?").arg(QLatin1String(kWriteDeniedTable)),
                {user_});
            for (; !denied.eof(); denied.moveNext())
                conn->deniedTables.insert(denied.field(QStringLiteral("TableName")).toString().toLower());
        }
    } catch (const JetError& e) {
        // A file that is no SQLite database still opens, with nothing denied; any other failure
        // propagates.
        if (e.number() != UnrecognizedFormat && e.number() != CorruptDatabase)
            throw;
    }
    return db;
}

} // namespace jet
