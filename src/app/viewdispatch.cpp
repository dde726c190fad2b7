#include "app/viewdispatch.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/projecttitle.h"
#include "platform/jet/jeterror.h"

#include <QMap>
#include <QPointer>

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
    case db::TreeViewChoice: return QStringLiteral("Tree View");
    case db::OutlineViewChoice: return QStringLiteral("Outline View");
    case db::DatasheetViewChoice: return QStringLiteral("Datasheet View");
    default: return QStringLiteral("Halvion Link Generator");
    }
}

} // namespace

void RegisterView(db::ViewChoice choice, ViewOpener opener) { openers().insert(choice, std::move(opener)); }

void WriteTitleOfUnopenedProject(const QString& title)
{
    db::ProgramState& s = db::programState();
    s.bNewProject = false;
    s.bStartNewNote = false;
    try {
        db::OpenProjectDatabase();
        db::AddTitleRow(s.dbProject, title);
        s.dbProject.close();
    } catch (const jet::JetError& e) {
        StandardErrorReport(e);
    }
}

bool CloseProjectWindows()
{
    MDIForm1* main = MDIForm1::instance();
    if (!main)
        return true;
    const QList<QWidget*> windows = main->childWindows();
    const QList<QPointer<QWidget>> newestFirst(windows.crbegin(), windows.crend());
    for (const QPointer<QWidget>& window : newestFirst) {
        if (!window)
            continue;
        const QString name = window->objectName();
        if (name != QLatin1String("frmTree") && name != QLatin1String("frmOutline")
            && name != QLatin1String("frmSheetView") && name != QLatin1String("frmHTMLBrowser") && !window->close())
            return false;
    }
    return true;
}

bool DiscardViews(std::initializer_list<const char*> names)
{
    MDIForm1* main = MDIForm1::instance();
    if (!main)
        return true;
    bool closed = true;
    for (const char* name : names) {
        // Closing one view may close other windows: each is looked up afresh.
        if (QWidget* view = main->childWindow(QString::fromLatin1(name)))
            closed = view->close() && closed;
    }
    return closed;
}

ViewOutcome ShowChosenView()
{
    const db::ViewChoice choice = db::programState().iViewChoice;
    bool discarded = true;
    switch (choice) {
    case db::TreeViewChoice: discarded = DiscardViews({"frmOutline", "frmSheetView"}); break;
    case db::OutlineViewChoice: discarded = DiscardViews({"frmTree", "frmSheetView"}); break;
    case db::DatasheetViewChoice: discarded = DiscardViews({"frmTree", "frmOutline"}); break;
    case db::LinkGeneratorChoice: discarded = DiscardViews({"frmTree", "frmOutline", "frmSheetView"}); break;
    default: return ViewOutcome::NothingChosen;
    }
    if (!discarded)
        return ViewOutcome::Kept;
    const auto opener = openers().constFind(choice);
    ViewOutcome outcome = ViewOutcome::NotAvailable;
    if (opener == openers().cend())
        msgBox(QStringLiteral("The %1 is not available in this version of Thesaro ME.").arg(viewName(choice)),
               kAppTitle, QMessageBox::Information);
    else
        outcome = (*opener)() ? ViewOutcome::Opened : ViewOutcome::Refused;
    // A new project's title and first Note were meant for the view that did not open.
    db::ProgramState& s = db::programState();
    if (outcome != ViewOutcome::Opened && s.bNewProject)
        WriteTitleOfUnopenedProject(s.stDBTitle);
    s.bStartNewNote = s.bStartNewNote && outcome == ViewOutcome::Opened;
    // A view that did not open leaves the frame as it is without a project.
    MDIForm1* main = MDIForm1::instance();
    if (main && outcome != ViewOutcome::Opened && !main->anyViewOpen())
        main->ShowNoProject();
    return outcome;
}

void ReportRefusedView()
{
    if (db::programState().iViewChoice != db::OutlineViewChoice)
        msgBox(QStringLiteral("This is not a Thesaro ME database or the database is corrupt. Use the Thesaro ME "
                              "Utilities to repair a corrupt database."),
               kAppTitle, QMessageBox::Critical);
    DiscardViews({"frmTree", "frmOutline", "frmSheetView"});
}

} // namespace app
