/*
 * Builds JetError values and maps SQLite failures onto the engine's error numbers and messages.
 * fromSql tests the failure's text against known SQLite phrases in a fixed order, and the first
 * phrase that fits decides the number. fromEngine wraps a native result code and its message as a
 * QSqlError, so both kinds of failure take the same path.
 */
#include "platform/jet/jeterror.h"

#include <QRegularExpression>
#include <QSqlError>
#include <sqlite3.h>

namespace jet {

JetError::JetError(int number, QString description)
    : number_(number),
      description_(std::move(description)),
      what_((QString::number(number_) + QLatin1String(": ") + description_).toUtf8())
{
}

JetError JetError::fromSql(const QSqlError& error, const QString& deniedTable)
{
    // The engine's own message is preferred, and Qt's combined text is the fallback when it is
    // empty.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // Returns the pattern's first bracketed group as found in the text, or an empty string when
    // the pattern does not match.
    auto captured = [&](const char* pattern) {
        const auto m = QRegularExpression(QLatin1String(pattern)).match(text);
        return m.hasMatch() ? m.captured(1) : QString();
    };

    if (text.contains(QLatin1String("UNIQUE constraint failed")))
        return {DuplicateValue, QStringLiteral("The changes you requested to the table were not successful because "
                                               "they would create duplicate values in the index, primary key, or "
                                               "relationship. Change the data in the field or fields that contain "
                                               "duplicate data, remove the index, or redefine the index to permit "
                                               "duplicate entries and try again")};
    // A check named zls_ followed by a field, as in "CHECK constraint failed: zls_Name", gives
    // 3315 for the field Name.
    if (const QString field = captured("CHECK constraint failed: zls_(\\w+)"); !field.isEmpty())
        return {ZeroLengthString, QStringLiteral("Field '%1' can't be a zero-length string").arg(field)};
    // The captured name may carry its table, as in "Orders.CustomerID", and it is reported that
    // way.
    if (const QString field = captured("NOT NULL constraint failed: ([\\w.]+)"); !field.isEmpty())
        return {FieldRequired, QStringLiteral("The field '%1' can't contain a Null value because the Required "
                                              "property for this field is set to True. Enter a value in this field")
                                   .arg(field)};
    if (text.contains(QLatin1String("not authorized")))
        return {NoPermission, QStringLiteral("Couldn't update; you don't have the necessary permissions to change "
                                             "the '%1' object")
                                  .arg(deniedTable)};
    // Tested before the table check; any unknown column is reported as one missing parameter.
    if (text.contains(QLatin1String("no such column")))
        return {TooFewParameters, QStringLiteral("Too few parameters. Expected 1")};
    if (const QString table = captured("no such table: ([^\\s]+)"); !table.isEmpty())
        return {TableNotFound, QStringLiteral("The database engine cannot find the input table or query '%1'. "
                                              "Make sure it exists and that its name is spelled correctly")
                                   .arg(table)};
    // The engine's full text is placed inside the parentheses of the message.
    if (text.contains(QLatin1String("syntax error")) || text.contains(QLatin1String("unrecognized token"))
        || text.contains(QLatin1String("incomplete input")))
        return {SyntaxError, QStringLiteral("Syntax error in query expression (%1)").arg(text)};
    if (text.contains(QLatin1String("file is not a database")))
        return {UnrecognizedFormat, QStringLiteral("Unrecognized database format")};
    if (text.contains(QLatin1String("malformed")) || text.contains(QLatin1String("corrupt")))
        return {CorruptDatabase, QStringLiteral("Can't open database. It may not be a database that your "
                                                "application recognizes, or the file may be corrupt")};
    // Tested after the corruption phrases, so a message that contains both kinds of phrase is
    // reported as corrupt.
    if (text.contains(QLatin1String("locked")) || text.contains(QLatin1String("busy")))
        return {FileLocked, QStringLiteral("Couldn't update; currently locked")};
    if (text.contains(QLatin1String("readonly")) || text.contains(QLatin1String("unable to open")))
        return {CannotOpenFile, QStringLiteral("The database engine cannot open the file. It is already opened "
                                               "exclusively by another user, or you need permission to view its data")};
    // Anything left unmatched keeps the engine's text under 3000.
    return {ReservedError, text.isEmpty() ? QStringLiteral("Reserved error") : text};
}

JetError JetError::fromEngine(sqlite3* db, int code)
{
    // Without a connection, the generic text for the code is used instead of the connection's last
    // message.
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    // The text goes in as the database text, which fromSql reads first, and the code goes in as
    // the native error code.
    return fromSql(QSqlError(QString(), text, QSqlError::StatementError, QString::number(code)));
}

} // namespace jet
