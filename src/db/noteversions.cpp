/*
 * Keeps earlier copies of a Note in tblNoteVersions, and reads and restores them. KeepNoteVersion
 * makes the table when it is missing, copies the Note's current columns under a UTC save stamp,
 * then prunes old versions by age across every Note and by count for this Note. RestoreNoteVersion
 * calls it first, so the text it replaces becomes a version too. NoteVersions and NoteVersionText
 * only read, and NoteVersions lists nothing when the table has never been made. The day and
 * per-note limits come from the program's settings, not from the project.
 */
#include "db/noteversions.h"

#include "db/datasheet.h"
#include "db/folders.h"
#include "platform/jet/cursor.h"
#include "platform/jet/database.h"

#include <QSettings>

namespace db {

namespace {

// The Note's columns a version keeps; an older project's Notes have no plain text.
QString columns(const jet::Database& db)
{
    // The same list serves both the INSERT … SELECT that keeps a version and the row-value UPDATE
    // that restores one, so the columns pair up by position on both sides.
    const QString kept = QStringLiteral("\"Date\", SourceShortName, PageReference, NoteType, Footnote, Note");
    // When the project's Notes lack TextNote, the version's TextNote column stays Null.
    return HasTextNote(db) ? kept + QStringLiteral(", TextNote") : kept;
}

const QString kDaysKey = QStringLiteral("Versions/Days");
const QString kPerNoteKey = QStringLiteral("Versions/PerNote");

// The stamps are UTC in one fixed ISO form with milliseconds, so comparing them as text gives the
// same order as comparing the times; the SavedAt < ? pruning and the ORDER BY SavedAt both depend
// on this.
QString stamp(const QDateTime& when) { return when.toUTC().toString(Qt::ISODateWithMs); }

} // namespace

QStringList NoteVersionsSchema()
{
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS tblNoteVersions (VersionID INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "NoteID INTEGER NOT NULL, SavedAt TEXT NOT NULL, \"Date\" TEXT, SourceShortName TEXT, "
                           "PageReference TEXT, NoteType TEXT, Footnote INTEGER, Note TEXT, TextNote TEXT)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS idxNoteVersionsNote ON tblNoteVersions (NoteID, SavedAt)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS idxNoteVersionsSaved ON tblNoteVersions (SavedAt)")};
}

VersionsKept VersionsKeptSetting()
{
    const VersionsKept fallback;
    // Each limit falls back to the struct's own defaults, 90 days and 50 per Note, when its
    // setting is absent.
    return {NumberSetting(kDaysKey, fallback.days, 1), NumberSetting(kPerNoteKey, fallback.perNote, 1)};
}

void SetVersionsKept(const VersionsKept& kept)
{
    const auto settings = programSettings();
    settings->setValue(kDaysKey, kept.days);
    settings->setValue(kPerNoteKey, kept.perNote);
}

void KeepNoteVersion(const jet::Database& db, qint64 noteId, const QDateTime& now)
{
    // Every schema statement uses IF NOT EXISTS, so running them on each save does nothing on a
    // project that has the table and makes it on one that does not.
    for (const QString& statement : NoteVersionsSchema())
        db.execute(statement);
    // The version is copied from the stored Notes row, not from the editor, so it holds the Note
    // as it was before the caller's update. A noteId with no row inserts nothing.
    db.execute(QStringLiteral("INSERT INTO tblNoteVersions (NoteID, SavedAt, %1) SELECT NoteID, ?, %1 FROM Notes "
                              "WHERE NoteID = ?")
                   .arg(columns(db)),
               {stamp(now), noteId});
    const VersionsKept kept = VersionsKeptSetting();
    // Age pruning covers every Note, not only this one, so versions of deleted Notes also go after
    // the same number of days; with days 90, any stamp earlier than now minus 90 days is removed.
    db.execute(QStringLiteral("DELETE FROM tblNoteVersions WHERE SavedAt < ?"), {stamp(now.addDays(-kept.days))});
    // Keeps only this Note's newest perNote versions, with VersionID breaking ties between equal
    // stamps; with perNote 50 and 51 rows, the single oldest row goes.
    db.execute(QStringLiteral("DELETE FROM tblNoteVersions WHERE NoteID = ? AND VersionID NOT IN (SELECT VersionID "
                              "FROM tblNoteVersions WHERE NoteID = ? ORDER BY SavedAt DESC, VersionID DESC LIMIT ?)"),
               {noteId, noteId, kept.perNote});
}

QList<NoteVersion> NoteVersions(const jet::Database& db, qint64 noteId)
{
    QList<NoteVersion> out;
    // Asking sqlite_master first lets a project that never kept a version list none, instead of
    // failing on the missing table.
    jet::Cursor exists =
        db.openCursor(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {kNoteVersionsTable});
    if (!exists.next())
        return out;
    // Only the first 200 characters of the plain text are fetched, which is enough for the
    // 80-character preview below.
    jet::Cursor rows = db.openCursor(QStringLiteral("SELECT VersionID, SavedAt, \"Date\", substr(TextNote, 1, 200) "
                                                    "FROM tblNoteVersions WHERE NoteID = ? "
                                                    "ORDER BY SavedAt DESC, VersionID DESC"),
                                     {noteId});
    while (rows.next()) {
        NoteVersion v;
        v.id = rows.value(0).toLongLong();
        // Stored in UTC, shown in local time.
        v.savedAt = QDateTime::fromString(rows.text(1), Qt::ISODateWithMs).toLocalTime();
        v.date = rows.text(2);
        // simplified folds line breaks and runs of blanks into single spaces, so the preview is
        // one line before it is cut to 80 characters.
        v.firstWords = rows.text(3).simplified().left(80);
        out << v;
    }
    return out;
}

VersionText NoteVersionText(const jet::Database& db, qint64 versionId)
{
    jet::Cursor row =
        db.openCursor(QStringLiteral("SELECT Note, TextNote FROM tblNoteVersions WHERE VersionID = ?"), {versionId});
    // An unknown versionId gives an empty VersionText.
    return row.next() ? VersionText{row.text(0), row.text(1)} : VersionText{};
}

void RestoreNoteVersion(const jet::Database& db, qint64 versionId, const QDateTime& now)
{
    jet::Cursor note =
        db.openCursor(QStringLiteral("SELECT NoteID FROM tblNoteVersions WHERE VersionID = ?"), {versionId});
    // An unknown version changes nothing and keeps no version.
    if (!note.next())
        return;
    const qint64 noteId = note.value(0).toLongLong();
    // Keeping the current Note first means the text being replaced can itself be restored later.
    KeepNoteVersion(db, noteId, now);
    // One statement copies every kept column from the chosen version, using the same column list
    // as when it was kept.
    db.execute(QStringLiteral("UPDATE Notes SET (%1) = (SELECT %1 FROM tblNoteVersions WHERE VersionID = ?) "
                              "WHERE NoteID = ?")
                   .arg(columns(db)),
               {versionId, noteId});
    // Restoring is a save: the Note's date is the day it was saved.
    db.execute(QStringLiteral("UPDATE Notes SET \"Date\" = ? WHERE NoteID = ?"),
               {now.date().toString(Qt::ISODate), noteId});
}

} // namespace db
