#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <QStringList>

// The writer's own order of Headings and Sub-Headings (Outline › Keep My Own Order),
// kept in the project's table OutlineOrder beside the alphabetical saved queries.
namespace db {

enum class OrderLevel { Heading = 1, SubHeading = 2 };

// True while the project keeps the writer's order. Throws jet::JetError.
bool KeepsOwnOrder(const jet::Database& db);
// Switches the project to the writer's order or back to alphabetical; the places are
// kept for later. An older project gets the order table and its queries on first use.
void SetKeepOwnOrder(const jet::Database& db, bool keep);

// Whether the project has ever kept the order (older projects have no table for it).
bool HasOrderTable(const jet::Database& db);
// The same in the caller's transaction (a merge writes the order with its rows): the
// order table made when the project has none, the mode, the siblings' places.
void EnsureOrderTable(const jet::Database& db);
void MarkKeepOwnOrder(const jet::Database& db, bool keep);
void PlaceSiblings(const jet::Database& db, OrderLevel level, const QStringList& names);

// What the views read through, in the project's order: a query of every Heading
// (Slot); a query of the Sub-Headings under their Headings (Slot, Key).
QString HeadingsQuery(bool ownOrder);
QString SubHeadingsQuery(bool ownOrder);
// For a query of Notes AS n: the joins to the places and the ORDER BY terms.
QString OrderJoins(bool ownOrder);
QString OrderTerms(bool ownOrder);

// Places these siblings (Headings, or one Heading's Sub-Headings) in this order.
void PlaceInOrder(const jet::Database& db, OrderLevel level, const QStringList& names);

// Keeps the order in step with a rename or a delete (in the caller's transaction); a
// project without the order table has nothing to keep.
void RenameInOrder(const jet::Database& db, OrderLevel level, const QString& oldName, const QString& newName);
void DropFromOrder(const jet::Database& db, OrderLevel level, const QString& name);
// After a Note is deleted: its Sub-Heading leaves the order, and so does its Heading
// when no row is left under it (a freed name may be given again).
void DropDeletedNote(const jet::Database& db, const QString& subHeading, const QString& heading);

// Moves a Sub-Heading, its Note with it, under another Heading, placed after these
// of that Heading's Sub-Headings; its Links stay. One transaction.
void MoveSubHeading(const jet::Database& db, const QString& subHeading, const QString& toHeading,
                    const QStringList& newSiblings);

// Moves a Sub-Heading, its Note with it, under another Heading, last among its
// Sub-Headings in the writer's order; its Links stay. One transaction.
void MoveSubHeadingToEnd(const jet::Database& db, const QString& subHeading, const QString& toHeading);

} // namespace db
