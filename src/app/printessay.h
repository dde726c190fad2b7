#pragma once

#include "export/essay.h"

namespace app {

// File › Print Essay to File (and the outline files of the Outline View): asks where,
// writes the file from the open project, then opens it with its program.
void PrintEssay(exporter::Format format);

} // namespace app
