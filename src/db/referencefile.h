#pragma once

#include "db/sources.h"
#include "platform/jet/database.h"

#include <QString>
#include <QStringList>
#include <optional>

// The reference file a project follows (a .bib, .json or .ris file a reference manager
// keeps up to date), and which of the project's sources came from it: the file is the
// master of those, and the sources typed in the Bibliography window are never touched.
namespace db {

// The file the project follows; nothing when it follows none. Throws jet::JetError.
std::optional<QString> FollowedFile(const jet::Database& db);

// The sources that came from the file and are no longer in it, kept because Notes cite
// them, by short name. Throws jet::JetError.
QStringList SourcesNoLongerInFile(const jet::Database& db);

struct ReferenceUpdate {
    int added = 0, updated = 0, removed = 0;
    QStringList kept;   // no longer in the file, kept for the Notes that cite them
    int withoutKey = 0; // entries of the file without a key, left out
    bool any() const { return added || updated || removed || !kept.isEmpty(); }
};

// Brings the project's sources in step with the file's, in one transaction: a source
// with one of the file's keys (its short name, letter case ignored) is added or takes
// the file's values; one that came from the file and is no longer in it is removed,
// unless Notes cite it. Following another file than before starts afresh: the sources
// of the one before stay as sources of the project's own. Throws jet::JetError.
ReferenceUpdate ApplyReferenceFile(const jet::Database& db, const QString& path, const QList<SourceRow>& entries);

// The project follows no file any more; its sources stay. Throws jet::JetError.
void StopFollowing(const jet::Database& db);

// The statements that make the tables this keeps: a project gains them when it first
// follows a file.
QStringList ReferenceFileSchema();

// The tables this keeps, for the history of changes.
inline const QStringList kReferenceTables{QStringLiteral("tblReferenceFile"), QStringLiteral("tblReferenceSources")};

} // namespace db
