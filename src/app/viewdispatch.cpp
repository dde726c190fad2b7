#include "app/viewdispatch.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "db/programstate.h"

namespace app {

bool ShowChosenView()
{
    QString view;
    switch (db::programState().iViewChoice) {
    case 0: view = QStringLiteral("Tree View"); break;
    case -1: view = QStringLiteral("Outline View"); break;
    case 3: view = QStringLiteral("Datasheet View"); break;
    case 4: view = QStringLiteral("Halvion Link Generator"); break;
    default: return false;
    }
    // Each view registers itself here as it is built.
    msgBox(QStringLiteral("The %1 is not available in this version of Thesaro ME.").arg(view), kAppTitle,
           QMessageBox::Information);
    return false;
}

} // namespace app
