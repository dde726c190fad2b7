#pragma once

#include "export/essay.h"
#include "platform/jet/database.h"

#include <functional>

namespace app {

// File › Print Essay to File (and the outline files of the Outline View): asks where,
// writes the file from the open project, then opens it with its program.
void PrintEssay(exporter::Format format);

// Runs a job that writes `path` from the open project, given its own hold on the project,
// and reports what stops it as every such command does (Cancel on the status bar, the
// project in use, a file that cannot be written); false when it did not run to its end
// (or returned false, having said why).
bool WriteFromProject(const QString& path, const std::function<bool(const jet::Database&)>& job);

} // namespace app
