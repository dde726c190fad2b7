/*
 * Connects the Datasheet View to the main window. OpenSheetView closes any open sheet window, sets
 * datasheet mode, and opens a new window that accepts the project through load().
 * RegisterSheetView registers that opener, makes the sheet's Note box the Datasheet note editor,
 * and ties the Datasheet, Filter and edit-button commands to the current instance.
 */
#include "sheet/sheetview.h"

#include "app/commandkeys.h"
#include "app/editroutines.h"
#include "app/mdiform1.h"
#include "app/viewcommands.h"
#include "app/viewdispatch.h"
#include "db/programstate.h"
#include "sheet/frmsearchsheet.h"
#include "sheet/frmsheetview.h"

#include <QPushButton>
#include <QTextEdit>

namespace sheet {

bool OpenSheetView()
{
    if (!app::MDIForm1::instance())
        return false;
    // Only one sheet window is kept open; the old one is closed before the new one is made.
    if (frmSheetView* old = frmSheetView::instance())
        old->close();
    db::programState().bDatasheetMode = true;
    auto* view = new frmSheetView;
    if (!app::OpenViewWindow(view, [view] { return view->load(); }))
        return false;
    // The Note box is followed only once the window has accepted the project.
    app::FollowNoteEditor(view->txtNote);
    return true;
}

void RegisterSheetView(app::MDIForm1& main)
{
    app::RegisterView(db::DatasheetViewChoice, OpenSheetView);
    app::RegisterNoteEditor(app::NoteEditor::Datasheet, []() -> QTextEdit* {
        frmSheetView* view = frmSheetView::instance();
        return view ? view->txtNote : nullptr;
    });
    main.setCommand(app::menu::mnuDatasheet, [] {
        db::programState().iViewChoice = db::DatasheetViewChoice;
        app::ShowChosenView();
    });
    main.setCommand(app::menu::mnuFilter, [] {
        if (frmSheetView* view = frmSheetView::instance())
            frmSearchSheet::showFilter(*view);
    });
    // In the Datasheet View the edit button undoes the changes of the current row.
    QObject::connect(main.cmdEditMode(), &QPushButton::clicked, &main, [] {
        if (frmSheetView* view = frmSheetView::instance())
            view->revertCurrentRow();
    });
}

} // namespace sheet
