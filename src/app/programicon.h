#pragma once

#include <QIcon>

namespace app {

// The program's icon, drawn here: a closed notebook with a "T" on its cover.
QIcon ProgramIcon();

} // namespace app
