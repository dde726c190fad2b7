#pragma once

#include <QStringList>

// The commands that write the essay out: export and compile.
namespace cli {

// args: KIND PROJECT OUTPUT ONLY (the Headings to write, one a line; none: all).
int exportFile(const QStringList& args);
// args: PROJECT OUTPUT STYLE REFERENCE-DOC ONLY.
int compile(const QStringList& args);

} // namespace cli
