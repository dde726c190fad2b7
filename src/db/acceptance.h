#pragma once

#include "platform/jet/jeterror.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {

// What the program says of a file without the title table.
inline const QString kNotAProjectMessage = QStringLiteral(
    "This file is not a Thesaro ME database or is corrupt. Use the Thesaro ME Utilities to repair a corrupt database.");

// What became of a view's attempt to accept the chosen project.
struct Acceptance {
    enum Outcome { Accepted, NotAProject, Failed } outcome = Failed;
    std::optional<jet::JetError> error; // set when Failed
};

// The sequence every view runs as it loads: log on and open stDBPath, refuse a file
// without the title table, hand the path to the recent-file list, then read the title
// (or write it for a new project, or write the path as title when it is missing).
// On success stDBTitle holds the title; otherwise bLoadFailed is set.
Acceptance AcceptProject(const std::function<void(const QString&)>& updateFileMenu);

} // namespace db
