#pragma once

#include <functional>

class QTextEdit;

namespace app {

class MDIForm1;

// The Edit menu, the formatting commands and the font list of the main window, acting
// on the note editor that `noteEditor` names (none: they do nothing).
void WireEditRoutines(MDIForm1& main, std::function<QTextEdit*()> noteEditor);

// Shows the selection's formatting on the toolbar's formatting buttons.
void UpdateFormatButtons(MDIForm1& main, QTextEdit* editor);

} // namespace app
