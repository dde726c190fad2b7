#pragma once

#include <QStringList>

namespace app::cli {

// True when the arguments (program name first) ask for the desktop program: none,
// or the path of a project to open.
bool isDesktopRequest(const QStringList& arguments);

// Runs a command-line request without windows and returns the exit status.
// Messages go to standard output (help, version) or standard error (failures).
int run(const QStringList& arguments);

} // namespace app::cli
