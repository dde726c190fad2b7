#pragma once

#include "platform/jet/database.h"

#include <QStringList>

// The statements of the Tree View and of note editing.
namespace db {

// Every Heading (one row each, the listing order), the Sub-Headings with their
// Headings, and every Link in both directions (a Link stored both ways round may come
// twice): the three levels of the data tree (columns: Slot; Slot, Key; LinkFrom, LinkTo).
extern const QString kHeadingsQuery;
extern const QString kSubHeadingsQuery;
extern const QString kLinksQuery;
bool HasHeadings(const jet::Database& db);

// About how many rows each of the three gives, for a progress bar.
struct TreeSizes {
    int headings = 0, subHeadings = 0, links = 0;
};
TreeSizes EstimateTreeSizes(const jet::Database& db);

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
