#pragma once

#include "platform/jet/database.h"

#include <QStringList>

// The statements of the Tree View and of note editing.
namespace db {

// The data tree, read as it is shown: every Heading with whether it has a Sub-Heading
// (columns Slot, HasSubHeadings); one Heading's Sub-Headings (Key; the parameter is the
// Heading); one Sub-Heading's Links both ways round (LinkFrom as stored, LinkTo; both
// parameters are the Sub-Heading). Each in the project's order.
QString TreeHeadingsQuery(bool ownOrder);
QString TreeSubHeadingsQuery(bool ownOrder);
extern const QString kTreeLinksQuery;
// The Heading of the Sub-Heading whose name, lower-cased as the trees' keys are, is this;
// a null string when there is none.
QString HeadingOfSubHeading(const jet::Database& db, const QString& lowerCaseName);
// About how many Headings there are, for a progress bar: counting them costs as much as
// reading them.
int EstimateHeadings(const jet::Database& db);
bool HasHeadings(const jet::Database& db);

// The Sub-Headings of one Heading, and the Sub-Headings one Sub-Heading links to.
jet::Recordset QuerySubHeadingsOf(const jet::Database& db, const QString& heading);
jet::Recordset QueryLinksFrom(const jet::Database& db, const QString& subHeading);

// The Note of one Sub-Heading; no Note at all (a set to add a new one to).
jet::RecordSource NotesOf(const QString& subHeading);
jet::RecordSource NoNotes();

// The texts the note editor's drop lists offer.
QStringList HeadingList(const jet::Database& db);
// Every Sub-Heading but this one, ascending: the possible other ends of its Links.
QStringList OtherSubHeadings(const jet::Database& db, const QString& subHeading);
QStringList SourceList(const jet::Database& db);
QStringList NoteTypeList(const jet::Database& db);

// Carries a Sub-Heading's new text into both ends of its Links. Runs inside the
// caller's transaction, so the Note and its Links change together.
void RenameLinks(const jet::Database& db, const QString& oldSubHeading, const QString& newSubHeading);

// True when a Link names the Sub-Heading.
bool SubHeadingHasLinks(const jet::Database& db, const QString& subHeading);

// Adds a note type; an older project refuses with 3033.
void AddNoteType(const jet::Database& db, const QString& noteType);

// Changes the title in the title row (TitleID 1).
void ChangeTitle(const jet::Database& db, const QString& title);

} // namespace db
