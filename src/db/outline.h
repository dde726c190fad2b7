#pragma once

#include "platform/jet/database.h"

// The statements of the Outline View. Every change of several rows is one transaction.
namespace db {

// A Heading-only row; a Sub-Heading row under a Heading (3022 when the Sub-Heading
// exists anywhere in the project).
void AddHeading(const jet::Database& db, const QString& heading);
void AddSubHeading(const jet::Database& db, const QString& heading, const QString& subHeading);

// Renames every row of a Heading.
void RenameHeading(const jet::Database& db, const QString& oldHeading, const QString& newHeading);
// Renames a Sub-Heading and both ends of its Links; true when it had Links.
bool RenameSubHeading(const jet::Database& db, const QString& oldSubHeading, const QString& newSubHeading);

// True when the Heading still has Sub-Headings in the project.
bool HeadingHasSubHeadings(const jet::Database& db, const QString& heading);
// What follows a Sub-Heading to its new name, wherever it was renamed: its Links and its
// place in the writer's order. Part of the caller's transaction; true when it had Links.
bool FollowRenamedSubHeading(const jet::Database& db, const QString& oldSubHeading, const QString& newSubHeading);
// Removes a Heading's Heading-only rows (a Heading with Sub-Headings keeps them).
void DeleteHeading(const jet::Database& db, const QString& heading);
// Removes a Sub-Heading's row, its Note included, and every Link that names it.
void DeleteSubHeading(const jet::Database& db, const QString& subHeading);
// Removes the Link between two Sub-Headings, whichever way round it is stored.
void DeleteLink(const jet::Database& db, const QString& one, const QString& other);

// Removes every Link with an empty end (an older project may hold them); a missing
// (Null) end stays.
void ZapEmptyLinks(const jet::Database& db);

// A new Link (3022 when it exists, 3315 for an empty end).
void AddLink(const jet::Database& db, const QString& from, const QString& to);

} // namespace db
