/*
 * Stores per-project settings by name, and the project's own spelling words, in two tables that
 * exist only once something has been written. Reads on a project without the tables return nothing
 * instead of failing. Each write first runs ProjectSettingsSchema, whose IF NOT EXISTS statements
 * make both tables.
 */
#include "db/projectsettings.h"

namespace db {

namespace {

bool hasTable(const jet::Database& db, const QString& table = kProjectSettingsTable)
{
    // Asks about tblProjectSettings by default; ProjectWords passes the words table instead.
    return db.openCursor(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .next();
}

} // namespace

QStringList ProjectSettingsSchema()
{
    // Setting names compare without regard to letter case, so "Foo" and "foo" are one setting.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS tblProjectSettings "
                           "(Name TEXT PRIMARY KEY COLLATE NOCASE, Value TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS tblProjectWords (Word TEXT PRIMARY KEY)")};
}

std::optional<QString> ProjectSetting(const jet::Database& db, const QString& name)
{
    // No table means no setting, the same as a missing row.
    if (!hasTable(db))
        return std::nullopt;
    jet::Cursor row = db.openCursor(QStringLiteral("SELECT Value FROM tblProjectSettings WHERE Name = ?"), {name});
    return row.next() ? std::optional<QString>(row.text(0)) : std::nullopt;
}

void SetProjectSetting(const jet::Database& db, const QString& name, const std::optional<QString>& value)
{
    // Removing a setting never creates the tables; on a project without them it does nothing.
    if (!value) {
        if (hasTable(db))
            db.execute(QStringLiteral("DELETE FROM tblProjectSettings WHERE Name = ?"), {name});
        return;
    }
    for (const QString& statement : ProjectSettingsSchema())
        db.execute(statement);
    // Replaces any earlier value stored under the same name, whatever its letter case.
    db.execute(QStringLiteral("INSERT OR REPLACE INTO tblProjectSettings (Name, Value) VALUES (?, ?)"), {name, *value});
}

QStringList ProjectWords(const jet::Database& db)
{
    QStringList words;
    if (!hasTable(db, kProjectWordsTable))
        return words;
    // The words come back sorted by Word.
    jet::Cursor rows = db.openCursor(QStringLiteral("SELECT Word FROM tblProjectWords ORDER BY Word"));
    while (rows.next())
        words << rows.text(0);
    return words;
}

void AddProjectWord(const jet::Database& db, const QString& word)
{
    for (const QString& statement : ProjectSettingsSchema())
        db.execute(statement);
    // A word already stored is ignored rather than repeated; Word uses the default case-sensitive
    // comparison, so words that differ only in case are both kept.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO tblProjectWords (Word) VALUES (?)"), {word});
}

} // namespace db
