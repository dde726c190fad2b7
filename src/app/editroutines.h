#pragma once

#include <QString>
#include <functional>

class QTextEdit;

namespace app {

class MDIForm1;

// The two note editors the Edit menu and the toolbar can act on.
enum class NoteEditor { Tree, Datasheet };

// Gives the Edit menu, the formatting commands and the font list of the main window
// their commands.
void WireEditRoutines(MDIForm1& main);

// A view tells where its note editor is (nullptr while it is not open).
void RegisterNoteEditor(NoteEditor which, std::function<QTextEdit*()> editor);

// What a view's Note editor gets as the view opens: its words counted in the status bar,
// the zoom and spelling as you type.
void FollowNoteEditor(QTextEdit* editor);

// The editor the formatting commands act on: the Datasheet View's while
// bDatasheetMode is set, else the Tree View's.
QTextEdit* TargetEditor();

// Shows the target editor's selection formatting on the toolbar's formatting buttons.
void UpdateFormatButtons(MDIForm1& main);

// Shows the menu items and toolbar buttons of the note editor in use.
void FormatTools(MDIForm1& main);

} // namespace app
