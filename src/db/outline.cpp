/*
 * Writes the Outline View's changes to Notes and Links, and keeps the writer's order in
 * OutlineOrder in step with them. A Heading-only row has a Slot and a Null Key, and a Sub-Heading
 * row has both. Each change of several statements opens its own transaction.
 * FollowRenamedSubHeading instead runs in the caller's transaction, so RenameSubHeading and other
 * renamers can share it.
 */
#include "db/outline.h"

#include "db/notes.h"
#include "db/ownorder.h"
#include "platform/jet/jeterror.h"

namespace db {

void AddHeading(const jet::Database& db, const QString& heading)
{
    // Key stays Null, which is what DeleteHeading and HeadingHasSubHeadings treat as a
    // Heading-only row.
    db.execute(QStringLiteral("INSERT INTO Notes (Slot) VALUES (?)"), {heading});
}

void AddSubHeading(const jet::Database& db, const QString& heading, const QString& subHeading)
{
    db.execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\") VALUES (?, ?)"), {heading, subHeading});
}

void RenameHeading(const jet::Database& db, const QString& oldHeading, const QString& newHeading)
{
    jet::Transaction t(db);
    // Every row with the old Slot moves, Heading-only and Sub-Heading rows alike, and the order's
    // entry is renamed in the same transaction.
    db.execute(QStringLiteral("UPDATE Notes SET Slot = ? WHERE Slot = ?"), {newHeading, oldHeading});
    RenameInOrder(db, OrderLevel::Heading, oldHeading, newHeading);
    t.commit();
}

bool RenameSubHeading(const jet::Database& db, const QString& oldSubHeading, const QString& newSubHeading)
{
    jet::Transaction t(db);
    db.execute(QStringLiteral("UPDATE Notes SET \"Key\" = ? WHERE \"Key\" = ?"), {newSubHeading, oldSubHeading});
    const bool linked = FollowRenamedSubHeading(db, oldSubHeading, newSubHeading);
    t.commit();
    return linked;
}

bool FollowRenamedSubHeading(const jet::Database& db, const QString& oldSubHeading, const QString& newSubHeading)
{
    // Asked before RenameLinks runs, while the Links still carry the old name.
    const bool linked = SubHeadingHasLinks(db, oldSubHeading);
    if (linked)
        RenameLinks(db, oldSubHeading, newSubHeading);
    // The order follows the rename whether or not there were Links.
    RenameInOrder(db, OrderLevel::SubHeading, oldSubHeading, newSubHeading);
    return linked;
}

bool HeadingHasSubHeadings(const jet::Database& db, const QString& heading)
{
    // Only Sub-Heading rows count, so a Heading with just its Heading-only row gives false.
    return !db.openRecordset(QStringLiteral("SELECT 1 FROM Notes WHERE Slot = ? AND \"Key\" IS NOT NULL"), {heading})
                .eof();
}

void DeleteHeading(const jet::Database& db, const QString& heading)
{
    jet::Transaction t(db);
    // Only the Null-Key rows go, so Sub-Heading rows under the Heading remain; the Heading's place
    // still leaves the order.
    db.execute(QStringLiteral("DELETE FROM Notes WHERE Slot = ? AND \"Key\" IS NULL"), {heading});
    DropFromOrder(db, OrderLevel::Heading, heading);
    t.commit();
}

void DeleteSubHeading(const jet::Database& db, const QString& subHeading)
{
    jet::Transaction t(db);
    // Both ends are matched, because a Link may name the Sub-Heading either way round.
    db.execute(QStringLiteral("DELETE FROM Notes WHERE \"Key\" = ?"), {subHeading});
    db.execute(QStringLiteral("DELETE FROM Links WHERE KeyTo = ? OR KeyFrom = ?"), {subHeading, subHeading});
    DropFromOrder(db, OrderLevel::SubHeading, subHeading);
    t.commit();
}

void DeleteLink(const jet::Database& db, const QString& one, const QString& other)
{
    // Both orders are matched, so the order of the arguments does not matter.
    db.execute(QStringLiteral("DELETE FROM Links WHERE (KeyFrom = ? AND KeyTo = ?) OR (KeyFrom = ? AND KeyTo = ?)"),
               {one, other, other, one});
}

void ZapEmptyLinks(const jet::Database& db)
{
    // Only empty strings match; a Null end fails both comparisons and stays.
    db.execute(QStringLiteral("DELETE FROM Links WHERE KeyFrom = '' OR KeyTo = ''"));
}

void AddLink(const jet::Database& db, const QString& from, const QString& to)
{
    // A Sub-Heading linked to itself is the duplicate of its own name, whatever its letter case.
    if (!from.isEmpty() && from.compare(to, Qt::CaseInsensitive) == 0)
        throw jet::JetError(jet::DuplicateValue, QStringLiteral("A Sub-Heading cannot be linked to itself"));
    // A Link has no direction: when B-A is stored, A-B is written as B-A again, which
    // the unique index refuses as the duplicate it is.
    const bool stored =
        !db.openRecordset(QStringLiteral("SELECT 1 FROM Links WHERE KeyFrom = ? AND KeyTo = ?"), {to, from}).eof();
    // An empty from passes the self-link test above, so an empty end is left to the insert to
    // refuse.
    db.execute(QStringLiteral("INSERT INTO Links (KeyFrom, KeyTo) VALUES (?, ?)"),
               stored ? QVariantList{to, from} : QVariantList{from, to});
}

} // namespace db
