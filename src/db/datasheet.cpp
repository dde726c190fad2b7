/*
 * Serves a datasheet of Notes. SheetNoteIds picks the IDs in display order under a filter, and
 * SheetRows fetches their columns in one query and restores that order. WriteSheetRow and
 * DeleteSheetRow change one row inside a transaction. Edits keep the Heading required and keep the
 * old Note as a version when its text or page reference changes. They also carry a renamed
 * Sub-Heading's links and place along. The order of kColumnSql is the index into SheetRow::fields,
 * with NoteID first.
 */
#include "db/datasheet.h"

#include "db/notes.h"
#include "db/noteversions.h"
#include "db/outline.h"
#include "db/ownorder.h"
#include "platform/jet/jeterror.h"

#include <QHash>

namespace db {

namespace {

// One SQL expression per sheet column, in the order of SheetRow::fields; Date and Key are quoted
// so they are read as column names.
const char* const kColumnSql[SheetColumnCount] = {"NoteID",  "\"Date\"",      "SourceShortName", "Slot",
                                                  "\"Key\"", "PageReference", "NoteType",        "Footnote"};

// An empty text is stored as NULL, so clearing a field leaves no empty string behind.
QVariant orNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

QVector<qint64> SheetNoteIds(const jet::Database& db, const SheetFilter& filter)
{
    // Alphabetically, read from the (Slot, Key) index, which holds the NoteID too: no
    // table row is touched. In the writer's order, through the places.
    const bool own = KeepsOwnOrder(db);
    const QString select = QStringLiteral("SELECT n.NoteID FROM Notes AS n") + OrderJoins(own);
    const QString order = QStringLiteral(" ORDER BY ") + OrderTerms(own);
    // The pattern is bound to LIKE unchanged, so any wildcards come from the caller; the All
    // filter binds no parameter.
    jet::Cursor rows = [&] {
        switch (filter.by) {
        case SheetFilter::Heading:
            return db.openCursor(select + QStringLiteral("WHERE n.Slot LIKE ?") + order, {filter.pattern});
        case SheetFilter::SubHeading:
            return db.openCursor(select + QStringLiteral("WHERE n.\"Key\" LIKE ?") + order, {filter.pattern});
        case SheetFilter::All: break;
        }
        return db.openCursor(select + order);
    }();
    QVector<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    return ids;
}

QVector<SheetRow> SheetRows(const jet::Database& db, const QVector<qint64>& ids)
{
    if (ids.isEmpty())
        return {};
    QString sql = QStringLiteral("SELECT ");
    for (int c = 0; c < SheetColumnCount; ++c)
        sql += QLatin1String(c ? ", " : "") + QLatin1String(kColumnSql[c]);
    sql += QStringLiteral(" FROM Notes WHERE NoteID IN (?");
    // One placeholder per ID, e.g. three IDs give "IN (?, ?, ?)"; the empty check above keeps the
    // repeat count from going below zero.
    sql += QStringLiteral(", ?").repeated(ids.size() - 1) + QLatin1Char(')');
    QVariantList params;
    params.reserve(ids.size());
    for (qint64 id : ids)
        params << id;
    QHash<qint64, SheetRow> found;
    jet::Cursor rows = db.openCursor(sql, params);
    while (rows.next()) {
        SheetRow row;
        row.noteId = rows.value(0).toLongLong();
        for (int c = 0; c < SheetColumnCount; ++c)
            row.fields[c] = rows.value(c);
        found.insert(row.noteId, row);
    }
    QVector<SheetRow> ordered;
    ordered.reserve(found.size());
    // Rows come back in no set order; they are put back in the order of ids, and an ID whose Note
    // no longer exists is dropped.
    for (qint64 id : ids) {
        if (const auto it = found.constFind(id); it != found.cend())
            ordered << *it;
    }
    return ordered;
}

QString SheetNote(const jet::Database& db, qint64 noteId)
{
    jet::Cursor note = db.openCursor(QStringLiteral("SELECT Note FROM Notes WHERE NoteID = ?"), {noteId});
    return note.next() ? note.text(0) : QString();
}

bool HasTextNote(const jet::Database& db)
{
    try {
        // Probes for the column with a query that returns no rows. The engine's TooFewParameters
        // error is read as the column being absent; any other error is rethrown.
        db.openCursor(QStringLiteral("SELECT TextNote FROM Notes LIMIT 0")).next();
        return true;
    } catch (const jet::JetError& e) {
        if (e.number() != jet::TooFewParameters)
            throw;
        return false;
    }
}

qint64 WriteSheetRow(const jet::Database& db, qint64 noteId, const SheetChange& change, bool withTextNote,
                     const QDate& today)
{
    jet::Transaction transaction(db);
    QString oldHeading, oldSubHeading;
    // For an existing row, the old Heading and Sub-Heading are read first; a row deleted meanwhile
    // is reported as RecordDeleted.
    if (noteId) {
        jet::Cursor old = db.openCursor(QStringLiteral("SELECT Slot, \"Key\" FROM Notes WHERE NoteID = ?"), {noteId});
        if (!old.next())
            throw jet::JetError(jet::RecordDeleted, QStringLiteral("Record is deleted."));
        oldHeading = old.text(0);
        oldSubHeading = old.text(1);
    }
    // A row without a Heading would be a Note no view of the outline shows.
    if (change.heading ? change.heading->isEmpty() : oldHeading.isEmpty())
        throw jet::JetError(jet::FieldRequired,
                            QStringLiteral("The field 'Notes.Slot' can't contain a Null value because the Required "
                                           "property for this field is set to True. Enter a value in this field"));

    QStringList columns;
    QVariantList values;
    // Only fields present in the change are written; a present but empty one becomes NULL.
    const auto set = [&](const char* column, const std::optional<QString>& value) {
        if (value) {
            columns << QLatin1String(column);
            values << orNull(*value);
        }
    };
    set("Slot", change.heading);
    set("\"Key\"", change.subHeading);
    set("PageReference", change.pageRef);
    set("Note", change.note);
    if (withTextNote)
        set("TextNote", change.note ? change.textNote.value_or(QString()) : change.textNote);

    if (!noteId) {
        columns << QStringLiteral("\"Date\"");
        values << today.toString(Qt::ISODate);
        // One placeholder per column: with Slot, Key and Date, "?, ?, ?, " becomes "?, ?, ?" after
        // the chop.
        QString marks = QStringLiteral("?, ").repeated(columns.size());
        marks.chop(2);
        db.execute(QStringLiteral("INSERT INTO Notes (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), marks),
                   values);
        // The new row's ID is read back on the same connection right after the insert, before the
        // commit.
        jet::Cursor id = db.openCursor(QStringLiteral("SELECT last_insert_rowid()"));
        id.next();
        noteId = id.value(0).toLongLong();
    } else if (!columns.isEmpty()) {
        if (change.note || change.pageRef) // the Note as it was stays one of its versions; a rename is none
            KeepNoteVersion(db, noteId, QDateTime::currentDateTime());
        values << noteId;
        // The join puts " = ?, " between names and the format adds the last " = ?". E.g. Slot and
        // Note give "SET Slot = ?, Note = ? WHERE NoteID = ?", with noteId bound last.
        db.execute(
            QStringLiteral("UPDATE Notes SET %1 = ? WHERE NoteID = ?").arg(columns.join(QStringLiteral(" = ?, "))),
            values);
        // The Links and the place follow their Sub-Heading, as when it is renamed anywhere else.
        if (change.subHeading && !oldSubHeading.isEmpty() && *change.subHeading != oldSubHeading) {
            // Clearing a Sub-Heading that still has Links is refused with an error, before the
            // commit is reached.
            if (change.subHeading->isEmpty() && SubHeadingHasLinks(db, oldSubHeading))
                throw jet::JetError(jet::ZeroLengthString, QStringLiteral("Field 'Key' can't be a zero-length string"));
            if (!change.subHeading->isEmpty())
                FollowRenamedSubHeading(db, oldSubHeading, *change.subHeading);
        }
    }
    transaction.commit();
    return noteId;
}

void DeleteSheetRow(const jet::Database& db, qint64 noteId)
{
    jet::Transaction transaction(db);
    QString subHeading, heading;
    {
        // The Sub-Heading and Heading are read before the delete so DropDeletedNote gets them; a
        // missing row passes empty strings.
        jet::Cursor note = db.openCursor(QStringLiteral("SELECT \"Key\", Slot FROM Notes WHERE NoteID = ?"), {noteId});
        if (note.next()) {
            subHeading = note.text(0);
            heading = note.text(1);
        }
    }
    db.execute(QStringLiteral("DELETE FROM Notes WHERE NoteID = ?"), {noteId});
    DropDeletedNote(db, subHeading, heading);
    transaction.commit();
}

QStringList SubHeadingList(const jet::Database& db)
{
    QStringList keys;
    // The Sub-Heading names come from the qdfKeys saved query, in the order it returns them.
    jet::Cursor rows = db.openCursor(QStringLiteral("SELECT \"Key\" FROM qdfKeys"));
    while (rows.next())
        keys << rows.text(0);
    return keys;
}

} // namespace db
