#include "app/menustates.h"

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

    item("mnuNewDB")->setEnabled(none);
    item("mnuOpenDB")->setEnabled(none);
    item("mnuCloseDB")->setEnabled(tree || outline);
    item("mnuOutline")->setVisible(tree);
    item("mnuDatasheet")->setVisible(tree);
    item("mnuCloseDSheet")->setVisible(sheet);
    item("mnuCloseDSheet")->setEnabled(sheet);
    item("mnuCloseDSOpenDB")->setVisible(sheet);
    item("mnuCloseDSOpenDB")->setEnabled(sheet);
    item("mnuPrint")->setVisible(!none);
    item("mnuCompile")->setVisible(!none);
    item("mnuMergeProject")->setVisible(!none);
    item("mnuMergeProject")->setEnabled(!db::programState().bQuickStart); // the sample stays as it is
    item("mnuBiblio")->setVisible(!none);

    // Only entries that hold a path are worth showing.
    bool anyRecent = false;
    for (int i = 0; i < 4; ++i) {
        QAction* recent = item(qPrintable(QStringLiteral("mnuRecentFile%1").arg(i)));
        recent->setVisible(none && !recent->text().isEmpty());
        anyRecent = anyRecent || recent->isVisible();
    }
    item("sep1a")->setVisible(none && anyRecent);

    item("mnuData")->setVisible(tree || outline);
    item("mnuUtils")->setVisible(none);
    item("mnuWindows")->setVisible(!none);
    if (tree || sheet)
        item("mnuVertical")->setEnabled(true);
    if (tree)
        item("mnuLinks")->setEnabled(false); // until a Sub-Heading is chosen
    if (!sheet)
        item("mnuFilter")->setVisible(false);
}

} // namespace app
