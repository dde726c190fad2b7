#pragma once

namespace app {
class MDIForm1;
}

namespace windows {

// Gives the frame every window of the program: the views its choosers open and the
// menu commands each window answers. The program starts from it, and so do the tests
// of its windows.
void RegisterEveryWindow(app::MDIForm1& main);

} // namespace windows
