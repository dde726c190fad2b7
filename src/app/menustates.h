#pragma once

namespace app {

class MDIForm1;

// Which view the main window serves; each has its own set of menu states.
enum class Situation { NoProject, TreeView, OutlineView, DatasheetView };

// Sets the main window's menus for a situation. Views call it as they load, and with
// NoProject as they unload (an unloading view also disables Vertical itself).
void SetMenuStates(MDIForm1& main, Situation situation);

} // namespace app
