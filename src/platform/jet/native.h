#pragma once

// Direct use of SQLite's C API for the jobs that work on a database file as a whole
// (backup, compact, repair), where Qt SQL's connection would be in the way.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace jet::native {

// How long a job waits for another connection's lock before it calls the file busy.
inline constexpr int kBusyWaitMs = 1500;

// One connection, closed when it goes. Opening never creates a file unless asked to.
class Connection {
public:
    enum Mode { ReadOnly, ReadWrite, Create };
    // Throws JetError (3343 not a database, 3218 locked, 3051 cannot open …).
    Connection(const QString& path, Mode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }

    // Runs one statement written by the program, with no result rows to read.
    void execute(const char* sql) const;

    // Keeps every other connection, in this process or another, away from the file
    // until this one closes. A hot journal left by a crashed writer is rolled back first.
    void holdExclusively() const;

    // The file's own bytes, read through the engine's handle: a descriptor opened
    // once more and closed would drop every lock this process holds on the file.
    qint64 fileSize() const;
    QByteArray readFile(qint64 offset, int size) const;

    // PRAGMA integrity_check (or quick_check) says "ok"; a file too damaged to be
    // checked is not sound. Throws JetError only when the file is busy.
    bool isSound(bool quick = false) const;

    // The engine's error for the connection's last failure.
    [[noreturn]] void fail(int code) const;

private:
    sqlite3* db_ = nullptr;
};

// The first column of a query of the program's own text, with one bound text (a null
// parameter binds nothing). Throws JetError.
QStringList FirstColumn(const Connection& db, const QString& sql, const QString& parameter = {});

// A prepared statement of the program's own text; values are bound, never pasted.
class Statement {
public:
    Statement(const Connection& db, const QString& sql); // throws JetError
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    bool next() const; // true while there is a row; throws JetError
    QString text(int column) const;
    void reset() const;

private:
    const Connection& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace jet::native
