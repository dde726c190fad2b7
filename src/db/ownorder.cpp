/*
 * Keeps the writer's own order of Headings and Sub-Headings in OutlineOrder, as rows of Level,
 * Name and Position. Level 0 holds the mode flag under the name "Keep My Own Order", Level 1 holds
 * Headings and Level 2 Sub-Headings, matching OrderLevel. The table and its queries come from the
 * script ownorder.sql the first time they are needed, and renames, deletes and drops touch it only
 * when it exists. The query builders give the views text to read in either order; OrderJoins and
 * OrderTerms expect Notes aliased as n.
 */
#include "db/ownorder.h"

#include "db/notes.h"
#include "db/schema.h"

#include <QRegularExpression>

namespace db {

namespace {

const QString kModeName = QStringLiteral("Keep My Own Order");

} // namespace

bool HasOrderTable(const jet::Database& db)
{
    // Looking in sqlite_master rather than reading the table lets a project that never kept an
    // order answer false without an error.
    return db.openCursor(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'OutlineOrder'"))
        .next();
}

// The table and its queries, from the program's own script, one statement at a time.
void EnsureOrderTable(const jet::Database& db)
{
    // The presence of OutlineOrder stands for the whole script; its queries are not checked one by
    // one.
    if (HasOrderTable(db))
        return;
    QString script = QString::fromUtf8(SchemaScript("ownorder.sql"));
    // Comments are removed before splitting, so a semicolon inside a comment cannot cut a
    // statement in two.
    script.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    for (const QString& statement : script.split(QLatin1Char(';'))) {
        // Empty pieces, such as the one after the final semicolon, are skipped.
        if (!statement.trimmed().isEmpty())
            db.execute(statement.trimmed());
    }
}

bool KeepsOwnOrder(const jet::Database& db)
{
    if (!HasOrderTable(db))
        return false;
    jet::Cursor mode =
        db.openCursor(QStringLiteral("SELECT Position FROM OutlineOrder WHERE Level = 0 AND Name = ?"), {kModeName});
    // A missing mode row and a Position of 0 both mean alphabetical order.
    return mode.next() && mode.value(0).toLongLong() != 0;
}

void SetKeepOwnOrder(const jet::Database& db, bool keep)
{
    // Turning the order off where it was never on writes nothing, so the project does not gain the
    // table.
    if (!keep && !HasOrderTable(db))
        return; // never kept: the project stays as it is
    jet::Transaction transaction(db);
    MarkKeepOwnOrder(db, keep);
    transaction.commit();
}

void MarkKeepOwnOrder(const jet::Database& db, bool keep)
{
    EnsureOrderTable(db);
    // The mode is stored as Position 1 or 0 in the Level 0 row; the places at Levels 1 and 2 are
    // not touched, so switching back finds them as they were.
    db.execute(QStringLiteral("INSERT OR REPLACE INTO OutlineOrder (Level, Name, Position) VALUES (0, ?, ?)"),
               {kModeName, keep ? 1 : 0});
}

QString HeadingsQuery(bool ownOrder)
{
    return ownOrder ? QStringLiteral("SELECT Slot FROM qdfSlotsOwnOrder") : QStringLiteral("SELECT Slot FROM qdfSlots");
}

QString SubHeadingsQuery(bool ownOrder)
{
    // The own-order text ends in a WHERE clause that drops Heading-only rows, so
    // MoveSubHeadingToEnd can append " AND …" to it; the alphabetical text uses DISTINCT to list
    // each Heading and Sub-Heading pair once.
    return ownOrder ? QStringLiteral("SELECT Slot, \"Key\" FROM qdfNotesOwnOrder WHERE \"Key\" IS NOT NULL")
                    : QStringLiteral("SELECT DISTINCT Slot, \"Key\" FROM qdfNotes");
}

QString OrderJoins(bool ownOrder)
{
    // Headings are matched at Level 1 by Slot and Sub-Headings at Level 2 by Key; the LEFT JOINs
    // keep names that have no place, giving them a Null Position.
    return ownOrder ? QStringLiteral(" LEFT JOIN OutlineOrder AS h ON h.Level = 1 AND h.Name = n.Slot "
                                     "LEFT JOIN OutlineOrder AS k ON k.Level = 2 AND k.Name = n.\"Key\" ")
                    : QStringLiteral(" ");
}

QString OrderTerms(bool ownOrder)
{
    // Placed names sort first by Position, and unplaced ones follow alphabetically. A Heading at
    // Position 2 comes before an unplaced one, because IS NULL gives 0 for it and 1 for the other.
    // Within a Heading, its Heading-only row (Key Null) comes before its Sub-Headings, and NoteID
    // breaks any remaining tie.
    return ownOrder
               ? QStringLiteral("h.Position IS NULL, h.Position, n.Slot, n.\"Key\" IS NOT NULL, k.Position IS NULL, "
                                "k.Position, n.\"Key\", n.NoteID")
               : QStringLiteral("n.Slot, n.\"Key\", n.NoteID");
}

void PlaceSiblings(const jet::Database& db, OrderLevel level, const QStringList& names)
{
    // Returning before the statement is prepared means an empty list needs no table.
    if (names.isEmpty())
        return; // nothing to place, in a project that may have no places at all
    // The insert is prepared once with placeholder values, then rerun with each name's values.
    jet::Cursor place =
        db.openCursor(QStringLiteral("INSERT OR REPLACE INTO OutlineOrder (Level, Name, Position) VALUES (?, ?, ?)"),
                      {0, QString(), 0});
    for (int i = 0; i < names.size(); ++i) {
        // Positions start at 1 in list order, so the names A and B get 1 and 2; names not in the
        // list keep their old places.
        place.restart({int(level), names[i], i + 1});
        place.next();
    }
}

void PlaceInOrder(const jet::Database& db, OrderLevel level, const QStringList& names)
{
    jet::Transaction transaction(db);
    PlaceSiblings(db, level, names);
    transaction.commit();
}

void RenameInOrder(const jet::Database& db, OrderLevel level, const QString& oldName, const QString& newName)
{
    // Without the table there is nothing to rename, so an older project is left untouched.
    if (HasOrderTable(db))
        db.execute(QStringLiteral("UPDATE OutlineOrder SET Name = ? WHERE Level = ? AND Name = ?"),
                   {newName, int(level), oldName});
}

void DropFromOrder(const jet::Database& db, OrderLevel level, const QString& name)
{
    if (HasOrderTable(db))
        db.execute(QStringLiteral("DELETE FROM OutlineOrder WHERE Level = ? AND Name = ?"), {int(level), name});
}

void DropDeletedNote(const jet::Database& db, const QString& subHeading, const QString& heading)
{
    if (!HasOrderTable(db))
        return;
    if (!subHeading.isEmpty())
        DropFromOrder(db, OrderLevel::SubHeading, subHeading);
    // The Heading leaves the order only when no Notes row of any kind still carries its Slot.
    if (!heading.isEmpty()
        && db.openCursor(QStringLiteral("SELECT 1 FROM Notes WHERE Slot = ? LIMIT 1"), {heading}).next() == false)
        DropFromOrder(db, OrderLevel::Heading, heading);
}

void MoveSubHeading(const jet::Database& db, const QString& subHeading, const QString& toHeading,
                    const QStringList& newSiblings)
{
    jet::Transaction transaction(db);
    // Only Slot changes, so the Key, the Note and the Links stay with the row.
    db.execute(QStringLiteral("UPDATE Notes SET Slot = ? WHERE \"Key\" = ?"), {toHeading, subHeading});
    // An empty newSiblings leaves every place as it was.
    PlaceSiblings(db, OrderLevel::SubHeading, newSiblings);
    transaction.commit();
}

void MoveSubHeadingToEnd(const jet::Database& db, const QString& subHeading, const QString& toHeading)
{
    QStringList siblings;
    // In alphabetical order the list stays empty, so PlaceSiblings does nothing.
    if (KeepsOwnOrder(db)) {
        // The Heading's Sub-Headings as the writer sees them, placed anew with it last.
        jet::Cursor keys = db.openCursor(SubHeadingsQuery(true) + QStringLiteral(" AND Slot = ? AND \"Key\" <> ?"),
                                         {toHeading, subHeading});
        while (keys.next())
            siblings << keys.text(1);
        siblings << subHeading;
    }
    MoveSubHeading(db, subHeading, toHeading, siblings);
}

} // namespace db
