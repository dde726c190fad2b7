#pragma once

namespace app {
class MDIForm1;
}

namespace outline {

// Makes the Outline View the view of choice -1 and gives the main window's
// "Close Database and Open Outline..." its command.
void RegisterOutlineView(app::MDIForm1& main);

// Opens the Outline View on the chosen project; false when it refused the project.
bool OpenOutlineView();

} // namespace outline
