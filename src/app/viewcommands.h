#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What the views have in common: their window in the frame, a picture of a window on
// the printer, and a new project title.
namespace app {

// Puts a view window in the frame and loads it; a window that refuses its project is
// closed again. Returns whether it loaded.
bool OpenViewWindow(QWidget* view, const std::function<bool()>& load);

// Prints a picture of the window, scaled to the page; says so when it cannot.
void PrintWindowPicture(QWidget* window);

// Before a Note is deleted: refused while its Sub-Heading has Links, else asked; true
// when it may go.
bool ConfirmNoteDelete(bool linked);

// Asks for a new title and writes it to the title row; the new title, or nothing when
// the user gave none or it could not be written (the error has been reported).
std::optional<QString> AskAndChangeTitle();

} // namespace app
