#pragma once

namespace app {
class MDIForm1;
}

namespace sheet {

// Makes the Datasheet View the view of choice 3 and gives the main window's Datasheet,
// Filter and formatting commands their work on it.
void RegisterSheetView(app::MDIForm1& main);

// Opens the Datasheet View on the chosen project; false when it refused the project.
bool OpenSheetView();

} // namespace sheet
