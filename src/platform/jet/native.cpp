/*
 * Wraps SQLite's C API for jobs on a whole database file. A Connection opens the file in the
 * requested mode with hardening settings. Every failure from a Connection or a Statement becomes a
 * JetError through errorOf, so callers see the engine's error numbers instead of SQLite codes. A
 * Statement keeps a reference to its Connection, steps rows with next() and finalizes on
 * destruction, so it must not outlive that Connection. Size, reads and locks go through the VFS
 * file object SQLite already holds, found by mainFile, not through a new descriptor.
 */
#include "platform/jet/native.h"

#include "platform/jet/jeterror.h"
#include "platform/jet/ticks.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <sqlite3.h>

namespace jet::native {

namespace {

// Maps a SQLite result code to the engine's error number by its low byte only, so extended codes
// fall under their primary code: SQLITE_IOERR_SHORT_READ (522) & 0xff is 10, SQLITE_IOERR, which
// gives ReservedError. Busy and not-a-database get fixed messages; the other kinds keep SQLite's
// text.
JetError errorOf(sqlite3* db, int code)
{
    // A failure met on another handle (a backup's) leaves this one saying "not an error".
    const QString text = db && sqlite3_errcode(db) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(db))
                                                                : QString::fromUtf8(sqlite3_errstr(code));
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {FileLocked, QStringLiteral("Couldn't use the file; it is currently locked")};
    case SQLITE_NOTADB: return {UnrecognizedFormat, QStringLiteral("Unrecognized database format")};
    case SQLITE_CORRUPT: return {CorruptDatabase, text};
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM: return {CannotOpenFile, text};
    default: return {ReservedError, text};
    }
}

} // namespace

Connection::Connection(const QString& path, Mode mode)
{
    const int flags = mode == ReadOnly ? SQLITE_OPEN_READONLY
                      : mode == Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                       : SQLITE_OPEN_READWRITE;
    // SQLITE_OPEN_NOFOLLOW makes the open fail when the path is a symbolic link. sqlite3_open_v2
    // usually returns a handle even on failure, which is why the error is read from db_ before the
    // handle is closed.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        const JetError error = errorOf(db_, rc);
        sqlite3_close_v2(db_);
        throw error;
    }
    // Extended codes are what let readFile tell SQLITE_IOERR_SHORT_READ apart from other I/O
    // errors.
    sqlite3_extended_result_codes(db_, 1);
    // A busy file is retried for up to kBusyWaitMs before a statement returns SQLITE_BUSY.
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    // What a file holds is data: its views and triggers may not call functions with
    // side effects, and writes may not reach around SQLite's own checks.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    InstallTickHook(db_);
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::fail(int code) const { throw errorOf(db_, code); }

void Connection::execute(const char* sql) const
{
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

namespace {
// Fails unless SQLite holds an open file for the main database; a null pMethods means no file is
// open behind the object.
sqlite3_file* mainFile(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw JetError(CannotOpenFile, QStringLiteral("The file is not open"));
    return file;
}
} // namespace

void Connection::holdExclusively() const
{
    execute("PRAGMA locking_mode = EXCLUSIVE");
    try {
        // In exclusive locking mode the lock of the first write transaction stays
        // until the connection closes.
        execute("BEGIN EXCLUSIVE");
        execute("COMMIT");
    } catch (const JetError& e) {
        // Only corruption falls back to locking by hand; busy, locked and any other failure reach
        // the caller.
        if (e.number() != CorruptDatabase)
            throw;
        // A file too damaged for a transaction is locked as the engine locks files.
        sqlite3_file* file = mainFile(db_);
        // xLock needs a shared lock before it can raise it to reserved, and reserved before
        // exclusive, so the levels are climbed in this order.
        for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
            QElapsedTimer waited;
            waited.start();
            int rc;
            // Each level is retried every 20 ms while the VFS reports busy, for at most
            // kBusyWaitMs (about 75 tries in 1500 ms); any other result ends the loop at once.
            while ((rc = file->pMethods->xLock(file, level)) == SQLITE_BUSY && waited.elapsed() < kBusyWaitMs)
                sqlite3_sleep(20);
            if (rc != SQLITE_OK)
                fail(rc);
        }
    }
}

qint64 Connection::fileSize() const
{
    sqlite3_file* file = mainFile(db_);
    sqlite3_int64 size = 0;
    const int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        fail(rc);
    return size;
}

QByteArray Connection::readFile(qint64 offset, int size) const
{
    sqlite3_file* file = mainFile(db_);
    QByteArray bytes(size, '\0');
    const int rc = file->pMethods->xRead(file, bytes.data(), size, offset);
    // A short read zero-fills the rest of the buffer, so the array is cut to the bytes that exist:
    // 4096 bytes asked at offset 8192 of a 10000-byte file keep 1808, and an offset past the end
    // clamps to 0.
    if (rc == SQLITE_IOERR_SHORT_READ) // past the end: what is there
        bytes.truncate(int(std::clamp<qint64>(fileSize() - offset, 0, size)));
    else if (rc != SQLITE_OK)
        fail(rc);
    return bytes;
}

bool Connection::isSound(bool quick) const
{
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, quick ? "PRAGMA quick_check" : "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    const bool ok =
        rc == SQLITE_ROW && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    // Only busy or locked throws, since neither says anything about the file; a prepare or step
    // failing for another reason, such as corruption, just leaves ok false.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        fail(rc);
    return ok;
}

QStringList FirstColumn(const Connection& db, const QString& sql, const QString& parameter)
{
    const Statement q(db, sql);
    const QByteArray p = parameter.toUtf8();
    // A null QString skips binding, so queries with no placeholder can use this; an empty but
    // non-null one binds the empty text. SQLITE_TRANSIENT makes SQLite copy p, which lives only in
    // this function.
    if (!parameter.isNull())
        sqlite3_bind_text(q.get(), 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    QStringList values;
    while (q.next())
        values << q.text(0);
    return values;
}

Statement::Statement(const Connection& db, const QString& sql) : db_(db)
{
    // The throw means the destructor never runs for a statement that failed to prepare.
    const int rc = sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::next() const
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // Any result besides a row or the end, such as SQLITE_BUSY after the busy wait, becomes a
    // JetError.
    if (rc != SQLITE_DONE)
        db_.fail(rc);
    return false;
}

QString Statement::text(int column) const
{
    // A Null column gives a null pointer, which reads as an empty string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)));
}

void Statement::reset() const
{
    // Bindings are cleared as well as the statement rewound, so a reused statement never carries
    // values from its last run.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

} // namespace jet::native
