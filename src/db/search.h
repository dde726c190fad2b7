#pragma once

#include "platform/jet/database.h"

#include <QStringList>
#include <optional>

// The statements of searches: which Notes a pattern finds, and the lists the Search
// dialog offers. Patterns are the engine's (*, ?, #, [..]), always bound.
namespace db {

enum class SearchIn { Headings, SubHeadings, Notes };

// What the Tree View calls the field a search looks in ("Slot", "Key", "Note").
std::optional<SearchIn> SearchInField(const QString& field);

// The column searched: for Notes the plain-text copy, so that formatting codes never
// match, or the Note itself in an older project that has no copy.
QString SearchColumn(const jet::Database& db, SearchIn in);

// The Notes whose column matches, as the note panel's record source (qdfNotes order).
jet::RecordSource SearchResults(const jet::Database& db, SearchIn in, const QString& pattern);

// The same Notes, read once: Slot, Key, NoteID.
jet::Cursor FindNotes(const jet::Database& db, SearchIn in, const QString& pattern);

// What the Search dialog's list offers for a field: Headings, Sub-Headings, or the
// Sub-Headings that have Links; nothing for Notes.
QStringList SearchList(const jet::Database& db, const QString& field);

} // namespace db
