#pragma once

#include "platform/jet/database.h"
#include "platform/jet/readahead.h"

#include <memory>

// The rows of the essay in its order: qdfPrintEssay, or the writer's own order where the
// project keeps one. A Heading-only row stands for its Heading while it has no Sub-Headings.
namespace db {

struct EssayLayout {
    bool ownOrder = false;
    bool textNote = true; // false: an older project, whose Notes have no plain-text copy
};
// Throws jet::JetError.
EssayLayout EssayLayoutOf(const jet::Database& db);

// Slot, Key, SourceShortName, PageReference, NoteType, FNote ("Yes" or Null) and the
// Note's text (TextNote, or Note in an older project); only Slot and Key without notes.
// Throws jet::JetError.
jet::Cursor PrintEssayRows(const jet::Database& db, const EssayLayout& layout, bool withNotes);

// Slot, Key, Footnote and whether a Note is stored (1 or 0): what a table of contents needs.
// Throws jet::JetError.
jet::Cursor EssayContentsRows(const jet::Database& db);

// Slot, Key, SourceShortName, PageReference, Footnote and the Note as stored, formatting
// and all, read ahead by a second thread. Throws jet::JetError.
std::unique_ptr<jet::ReadAhead> ReadEssayNotes(const jet::Database& db);

// The project's Notes: what an export's progress counts against. Throws jet::JetError.
qint64 NoteCount(const jet::Database& db);

} // namespace db
