#include "app/menustates.h"

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "db/programstate.h"

#include <QAction>

namespace app {

void SetMenuStates(MDIForm1& main, Situation situation)
{
    const bool none = situation == Situation::NoProject;
    const bool tree = situation == Situation::TreeView;
    const bool outline = situation == Situation::OutlineView;
    const bool sheet = situation == Situation::DatasheetView;
    auto item = [&](const char* name) { return main.menuItem(QString::fromLatin1(name)); };

    item(menu::mnuNewDB)->setEnabled(none);
    item(menu::mnuOpenDB)->setEnabled(none);
    item(menu::mnuCloseDB)->setEnabled(tree || outline);
    item(menu::mnuOutline)->setVisible(tree);
    item(menu::mnuDatasheet)->setVisible(tree);
    item(menu::mnuCloseDSheet)->setVisible(sheet);
    item(menu::mnuCloseDSheet)->setEnabled(sheet);
    item(menu::mnuCloseDSOpenDB)->setVisible(sheet);
    item(menu::mnuCloseDSOpenDB)->setEnabled(sheet);
    item(menu::mnuPrint)->setVisible(!none);
    item(menu::mnuDraftSettings)->setVisible(!none);
    item(menu::mnuCompile)->setVisible(!none);
    item(menu::mnuMergeProject)->setVisible(!none);
    item(menu::mnuMergeProject)->setEnabled(!db::programState().bQuickStart); // the sample stays as it is
    item(menu::mnuBiblio)->setVisible(!none);
    item(menu::mnuRestoreBackup)->setVisible(none);

    // Only entries that hold a path are worth showing.
    bool anyRecent = false;
    for (int i = 0; i < 4; ++i) {
        QAction* recent = item(qPrintable(QStringLiteral("mnuRecentFile%1").arg(i)));
        recent->setVisible(none && !recent->text().isEmpty());
        anyRecent = anyRecent || recent->isVisible();
    }
    item("sep1a")->setVisible(none && anyRecent);

    item(menu::mnuData)->setVisible(tree || outline);
    // The views that show Notes offer their zoom, the toolbar's switch and the backups'
    // settings there (with no project open, the Restore from Backup window has them).
    item(menu::mnuOptions)->setVisible(tree || sheet);
    item(menu::mnuUtils)->setVisible(none);
    item(menu::mnuWindows)->setVisible(!none);
    if (tree || sheet)
        item(menu::mnuVertical)->setEnabled(true);
    if (tree)
        item(menu::mnuLinks)->setEnabled(false); // until a Sub-Heading is chosen
    if (!sheet)
        item(menu::mnuFilter)->setVisible(false);
}

} // namespace app
