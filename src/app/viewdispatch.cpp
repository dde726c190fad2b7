#include "app/viewdispatch.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "db/programstate.h"

#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace app {

namespace {

QMap<int, ViewOpener>& openers()
{
    static QMap<int, ViewOpener> registry;
    return registry;
}

QString viewName(int choice)
{
    switch (choice) {
    case TreeViewChoice: return QStringLiteral("Tree View");
    case OutlineViewChoice: return QStringLiteral("Outline View");
    case DatasheetViewChoice: return QStringLiteral("Datasheet View");
    default: return QStringLiteral("Halvion Link Generator");
    }
}

} // namespace

void RegisterView(int choice, ViewOpener opener) { openers().insert(choice, std::move(opener)); }

bool DiscardViews(std::initializer_list<const char*> names)
{
    MDIForm1* main = MDIForm1::instance();
    if (!main)
        return true;
    bool closed = true;
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
        for (const char* name : names) {
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(name))
                closed = sub->close() && closed;
        }
    }
    return closed;
}

ViewOutcome ShowChosenView()
{
    const int choice = db::programState().iViewChoice;
    bool discarded = true;
    switch (choice) {
    case TreeViewChoice: discarded = DiscardViews({"frmOutline", "frmSheetView"}); break;
    case OutlineViewChoice: discarded = DiscardViews({"frmTree", "frmSheetView"}); break;
    case DatasheetViewChoice: discarded = DiscardViews({"frmTree", "frmOutline"}); break;
    case LinkGeneratorChoice: discarded = DiscardViews({"frmTree", "frmOutline", "frmSheetView"}); break;
    default: return ViewOutcome::NothingChosen;
    }
    if (!discarded)
        return ViewOutcome::Kept;
    const auto opener = openers().constFind(choice);
    if (opener == openers().cend()) {
        msgBox(QStringLiteral("The %1 is not available in this version of Thesaro ME.").arg(viewName(choice)),
               kAppTitle, QMessageBox::Information);
        return ViewOutcome::NotAvailable;
    }
    return (*opener)() ? ViewOutcome::Opened : ViewOutcome::Refused;
}

void ReportRefusedView()
{
    if (db::programState().iViewChoice != OutlineViewChoice)
        msgBox(QStringLiteral("This is not a Thesaro ME database or the database is corrupt. Use the Thesaro ME "
                              "Utilities to repair a corrupt database."),
               kAppTitle, QMessageBox::Critical);
    DiscardViews({"frmTree", "frmOutline", "frmSheetView"});
}

} // namespace app
