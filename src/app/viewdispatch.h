#pragma once

#include "db/programstate.h"

#include <QString>
#include <functional>

namespace app {

// Opens a view on the chosen project; false when the view refused the project (it
// has then closed itself and said why).
using ViewOpener = std::function<bool()>;

// Each view registers its opener when its part of the program is built in.
void RegisterView(db::ViewChoice choice, ViewOpener opener);

// Kept: the view open now would not close (the user kept a pending edit), so nothing changed.
enum class ViewOutcome { Opened, Refused, NothingChosen, NotAvailable, Kept };

// Opens the view that iViewChoice names, first discarding the views it may not sit
// beside (the Tree, Outline and Datasheet Views are never open together).
ViewOutcome ShowChosenView();

// Writes the title row of a new project that no view has taken in, and ends the
// new project's flags; errors are reported.
void WriteTitleOfUnopenedProject(const QString& title);

// Closes the windows that work on the open project (Bibliography, note windows, Links),
// newest first, each through its own close handling; false when one stayed open. A view
// does this before it closes, while the project is still open.
bool CloseProjectWindows();

// Closes the view windows with these object names ("frmTree", "frmOutline", "frmSheetView"),
// each through its own close handling; false when one stayed open.
bool DiscardViews(std::initializer_list<const char*> names);

// What a chooser does when the view it asked for refused the project: discard the
// views, and unless the Outline View was asked for, say the file is no project.
void ReportRefusedView();

} // namespace app
