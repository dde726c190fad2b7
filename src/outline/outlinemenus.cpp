// The Outline View's own menus (File, Outline, Help), which replace the main window's
// while it is active, and what each item offers for the node clicked.

#include "outline/frmoutline.h"

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "app/printessay.h"
#include "app/viewdispatch.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "export/essay.h"
#include "nodes/nodekinds.h"
#include "nodes/outlinemoves.h"

#include <QAction>
#include <QMenu>

namespace outline {

using app::mainWindow;

void frmOutline::buildMenus()
{
    // Creates an action, names it and connects it to its slot. It also files the action in items_
    // under that name, which setOutlineMenu and menuItem look up. The action is returned so a
    // caller can add a shortcut or make it checkable.
    const auto add = [this](QMenu* menu, const char* name, const QString& caption, auto slot,
                            Qt::ConnectionType when = Qt::AutoConnection) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot, when);
        items_.insert(QString::fromLatin1(name), a);
        return a;
    };
    // Separators are filed by name too, so setOutlineMenu can hide sep2.
    const auto separator = [this](QMenu* menu, const char* name) {
        QAction* a = menu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        items_.insert(QString::fromLatin1(name), a);
    };
    const auto topMenu = [this](const QString& title) {
        // Each top menu is parented to the form and collected in menus_, which holds File, Outline
        // and Help in the order they are made.
        auto* menu = new QMenu(title, this);
        menus_ << menu;
        return menu;
    };
    QMenu* file = topMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // These close the window that owns this menu: they run once the menu has finished
    // with its click, for a long job after them may let the closed window be deleted.
    add(
        file, "mnuClose", QStringLiteral("&Close Outline"), [] { app::DiscardViews({"frmOutline"}); },
        Qt::QueuedConnection);
    add(
        file, "mnuOpenDB", QStringLiteral("Close Outline and &Open Database..."),
        [] {
            if (!app::DiscardViews({"frmOutline"}))
                return; // a label edit is kept
            // The choice is set before ShowChosenView, which opens the view the choice names.
            db::ProgramState& s = db::programState();
            s.iViewChoice = db::TreeViewChoice;
            // A Tree View with no Heading to show sends the writer back to the outline.
            if (app::ShowChosenView() == app::ViewOutcome::Refused && s.iViewChoice == db::OutlineViewChoice)
                app::ShowChosenView();
        },
        Qt::QueuedConnection);
    separator(file, "sep0");
    QMenu* print = file->addMenu(QStringLiteral("&Print Outline"));
    print->setObjectName(QStringLiteral("mnuPrintOutline"));
    add(print, "mnuPrintOutlineText", QStringLiteral("To &Text File..."),
        [] { app::PrintEssay(exporter::Format::OutlineText); });
    add(print, "mnuPrintOutlineHTML", QStringLiteral("To &HTML File..."),
        [] { app::PrintEssay(exporter::Format::OutlineHtml); });
    add(file, "mnuPrintScreen", QStringLiteral("Print &Screen"), &frmOutline::mnuPrintScreen_Click);

    QMenu* outline = topMenu(QStringLiteral("&Outline"));
    outline->setObjectName(QStringLiteral("mnuOutline"));
    add(outline, "mnuNewH", QStringLiteral("New &Heading..."), &frmOutline::mnuNewH_Click);
    add(outline, "mnuNewSubH", QStringLiteral("New &Subheading..."), &frmOutline::mnuNewSubH_Click);
    add(outline, "mnuDelete", QStringLiteral("&Delete"), &frmOutline::mnuDelete_Click);
    separator(outline, "sepOrder");
    QAction* ownOrder = add(outline, "mnuOwnOrder", QStringLiteral("&Keep My Own Order"),
                            [this] { mnuOwnOrder_Click(items_.value(QStringLiteral("mnuOwnOrder"))->isChecked()); });
    ownOrder->setCheckable(true);
    add(outline, "mnuMoveUp", QStringLiteral("Move U&p"), [this] {
        MoveNode(-1);
    })->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    add(outline, "mnuMoveDown", QStringLiteral("Mo&ve Down"), [this] {
        MoveNode(1);
    })->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    add(outline, "mnuMoveToHeading", QStringLiteral("&Move to Heading..."), &frmOutline::mnuMoveToHeading_Click);
    for (const char* name : {"mnuMoveUp", "mnuMoveDown"}) {
        // The shortcut context limits Alt+Up and Alt+Down to this form and its children. Adding
        // the actions to the form lets the keys fire there.
        items_.value(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(items_.value(QString::fromLatin1(name))); // the keys work in the outline itself
    }
    separator(outline, "sep2");
    // Undo and Redo are the main window's own actions placed in this menu, so their state is
    // whatever the main window gives them.
    outline->addAction(mainWindow().menuItem(app::menu::mnuUndo));
    outline->addAction(mainWindow().menuItem(app::menu::mnuRedo));
    separator(outline, "sepRedo");
    add(outline, "mnuChangeDBTitle", QStringLiteral("Change Database &Title"), &frmOutline::mnuChangeDBTitle_Click);
    separator(outline, "sep2a");
    add(outline, "mnuRefreshOutline", QStringLiteral("&Refresh Outline"), &frmOutline::RefreshOutlineTree);

    QMenu* help = topMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, "mnuHelpContents", QStringLiteral("&Contents"),
        [] { mainWindow().openBrowser(db::programFile(QStringLiteral("thesaro2k.html"))); });
    separator(help, "sep3");
    add(help, "mnuQS", QStringLiteral("&Quick Start"), [] { mainWindow().mnuQS_Click(); });
    separator(help, "sep4");
    add(help, "mnuAbout", QStringLiteral("&About Thesaro"), [] { mainWindow().mnuAbout_Click(); });
    setOutlineMenu();
}

void frmOutline::setOutlineMenu()
{
    // NodeType sets the menu. For "Top", New Heading is on, Delete is off, and sep2 and Change
    // Database Title are shown. For "Slot", New Subheading and Delete are on and those two are
    // hidden. Any other type allows only Delete of these.
    const bool top = NodeType == QLatin1String("Top");
    items_.value(QStringLiteral("mnuNewH"))->setEnabled(top);
    items_.value(QStringLiteral("mnuNewSubH"))->setEnabled(NodeType == QLatin1String("Slot"));
    items_.value(QStringLiteral("mnuDelete"))->setEnabled(!top);
    items_.value(QStringLiteral("sep2"))->setVisible(top);
    items_.value(QStringLiteral("mnuChangeDBTitle"))->setVisible(top);
    // The check mark is set from ownOrder_ each time, so it matches the project's order setting.
    items_.value(QStringLiteral("mnuOwnOrder"))->setChecked(ownOrder_);
    // Moving up or down needs Keep My Own Order and a current node that HasPlace accepts.
    const bool movable = ownOrder_ && nodes::HasPlace(CurrentNode);
    items_.value(QStringLiteral("mnuMoveUp"))->setEnabled(movable);
    items_.value(QStringLiteral("mnuMoveDown"))->setEnabled(movable);
    items_.value(QStringLiteral("mnuMoveToHeading"))->setEnabled(nodes::IsSubHeadingNode(CurrentNode));
}

} // namespace outline
