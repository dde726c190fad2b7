#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class QSqlError;

struct sqlite3;

namespace jet {

// The engine's error numbers that callers handle by number.
enum ErrorNumber : int {
    ReservedError = 3000,
    UpdateWithoutAddNew = 3020,
    NoCurrentRecord = 3021,
    DuplicateValue = 3022,
    WorkgroupMissing = 3028,
    InvalidAccount = 3029,
    NoPermission = 3033,
    PathNotValid = 3044,
    CorruptDatabase = 3049,
    CannotOpenFile = 3051,
    TooFewParameters = 3061,
    SyntaxError = 3075,
    TableNotFound = 3078,
    RecordDeleted = 3167,
    FileLocked = 3218,
    ItemNotFound = 3265,
    FieldRequired = 3314,
    ZeroLengthString = 3315,
    UnrecognizedFormat = 3343,
};

// A failure of the database engine, carrying the number and text the program reports.
class JetError : public std::exception {
public:
    JetError(int number, QString description);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

    // Translates an SQLite failure into the engine's numbering.
    static JetError fromSql(const QSqlError& error, const QString& deniedTable = {});
    // The same for a statement run through SQLite's own interface.
    static JetError fromEngine(sqlite3* db, int code);

private:
    int number_;
    QString description_;
    QByteArray what_;
};

} // namespace jet
