#pragma once

#include <QStringList>
#include <optional>

namespace cli {

// When the arguments (program name first) ask for the desktop program: an empty
// string for none, or the absolute path of the existing project file to open
// ("thesaro PROJECT.tdb", or "thesaro -- -x.tdb" for a name that looks like an
// option). nullopt for every other request.
std::optional<QString> desktopProject(const QStringList& arguments);

// Runs a command-line request without windows and returns the exit status.
// Messages go to standard output (help, version) or standard error (failures).
int run(const QStringList& arguments);

} // namespace cli
