#pragma once

namespace app {
class MDIForm1;
}

namespace tree {

// Makes the Tree View the view of choice 0 and gives the main window's Data menu,
// toolbar and edit panel their commands on it.
void RegisterTreeView(app::MDIForm1& main);

// Opens the Tree View on the chosen project; false when it refused the project.
bool OpenTreeView();

} // namespace tree
