#pragma once

#include "db/referencefile.h"
#include "platform/jet/database.h"

#include <QString>
#include <optional>

// Following a reference file: its sources read and the project brought in step.
namespace sources {

// The project follows this .bib, .json or .ris file from now on, and is brought in step
// with it. Throws SourceFileError (the file cannot be read: nothing changes) and
// jet::JetError.
db::ReferenceUpdate FollowReferenceFile(const jet::Database& db, const QString& path);

// The project brought in step with the file it follows; nothing when it follows none.
// Throws as FollowReferenceFile.
std::optional<db::ReferenceUpdate> UpdateFromReferenceFile(const jet::Database& db);

// What an update changed, in one line: "refs.bib: 2 sources added, 1 updated."
QString ReferenceUpdateText(const QString& path, const db::ReferenceUpdate& update);

} // namespace sources
