/*
 * Opens the Outline View and registers it with the main window. RegisterOutlineView maps the
 * outline view choice to OpenOutlineView, and gives the main window's outline command a handler
 * that picks that choice and shows it through the view dispatcher.
 */
#include "outline/outlineview.h"

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "app/viewcommands.h"
#include "app/viewdispatch.h"
#include "db/programstate.h"
#include "outline/frmoutline.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace outline {

bool OpenOutlineView()
{
    app::MDIForm1* main = app::MDIForm1::instance();
    if (!main)
        return false;
    // Any Outline View already open is closed before a new one is made.
    if (frmOutline* old = frmOutline::instance())
        old->close();
    db::programState().bDatasheetMode = false;
    auto* view = new frmOutline;
    return app::OpenViewWindow(view, [view] { return view->load(); });
}

void RegisterOutlineView(app::MDIForm1& main)
{
    app::RegisterView(db::OutlineViewChoice, OpenOutlineView);
    main.setCommand(app::menu::mnuOutline, [] {
        db::programState().iViewChoice = db::OutlineViewChoice;
        app::ShowChosenView();
    });
}

} // namespace outline
