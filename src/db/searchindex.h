#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <QStringList>
#include <functional>

// The index a search of the Notes looks through first: every run of three characters
// of their plain text, letter case folded (SQLite's FTS5 with its trigram tokenizer),
// kept in step with Notes by triggers. It only narrows a search: the program's own
// match still decides every result. A project gains it on its first search.
namespace db {

// The statements that make the index, empty, and its triggers.
QStringList SearchIndexSchema();
// The name of the index table, and whether a table of that name belongs to it (the
// engine keeps the index in tables named after it).
extern const QString kSearchIndexTable;
bool IsSearchIndexTable(const QString& table);

// True when the project has the whole index: its table and its three triggers.
bool HasSearchIndex(const jet::Database& db);

// Gives the project the index unless it has it, in one transaction: `progress` (Notes
// indexed, of how many) may throw to stop, and nothing is changed. False where it cannot
// be made (read-only, busy, an older project without plain text): searches then scan.
bool EnsureSearchIndex(const jet::Database& db, const std::function<void(qint64, qint64)>& progress);

// The index query that narrows a search for an engine pattern to rows that can match
// it: an empty string when the pattern has no run of three plain characters.
QString SearchIndexQuery(const QString& pattern);

} // namespace db
