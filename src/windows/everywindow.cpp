/*
 * Registers the views and commands of each window family with the main window, one call per
 * family, and binds the two bibliography commands directly.
 */
#include "windows/everywindow.h"

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "biblio/frmbibliography.h"
#include "biblio/frminsertcitation.h"
#include "links/frmhalvionwizard.h"
#include "links/frmlinks.h"
#include "outline/outlineview.h"
#include "search/searchcommands.h"
#include "sheet/sheetview.h"
#include "tree/treeview.h"

namespace windows {

void RegisterEveryWindow(app::MDIForm1& main)
{
    // The Tree View comes first; its registration also inserts Undo and Redo into the Data menu.
    tree::RegisterTreeView(main);
    outline::RegisterOutlineView(main);
    sheet::RegisterSheetView(main);
    search::RegisterSearch(main);
    main.setCommand(app::menu::mnuBiblio, biblio::frmBibliography::showBibliography);
    main.setCommand(app::menu::mnuInsertCitation, biblio::InsertCitation);
    links::RegisterLinks(main);
    links::RegisterLinkGenerator();
}

} // namespace windows
