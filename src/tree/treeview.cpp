#include "tree/treeview.h"

#include "app/commandkeys.h"
#include "app/editpanel.h"
#include "app/editroutines.h"
#include "app/errorreports.h"
#include "app/frmwordcount.h"
#include "app/mdiform1.h"
#include "app/viewcommands.h"
#include "app/viewdispatch.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "nodes/filltree.h"
#include "nodes/outlinemoves.h"
#include "platform/controls/keyedtree.h"
#include "platform/jet/jeterror.h"
#include "tree/datatree.h"
#include "tree/frmtree.h"
#include "tree/noteediting.h"
#include "tree/notehistory.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace tree {

bool OpenTreeView()
{
    app::MDIForm1* main = app::MDIForm1::instance();
    if (!main)
        return false;
    if (frmTree* old = frmTree::instance())
        old->close();
    db::programState().bDatasheetMode = false; // the formatting commands act on this view's Note
    auto* view = new frmTree;
    if (!app::OpenViewWindow(view, [view] { return view->load(); }))
        return false;
    app::FollowNoteEditor(view->txtNote);
    return true;
}

void RegisterTreeView(app::MDIForm1& main)
{
    app::RegisterView(db::TreeViewChoice, OpenTreeView);

    // Each command acts on the Tree View that is open, if any.
    const auto onView = [&main](const char* item, auto command) {
        main.setCommand(QString::fromLatin1(item), [command] {
            if (frmTree* view = frmTree::instance())
                command(*view);
        });
    };
    // The sample project stays as it is, whichever route a change comes by: menu,
    // toolbar button or shortcut.
    const auto onChange = [&main](const char* item, auto command) {
        main.setCommand(QString::fromLatin1(item), [command] {
            frmTree* view = frmTree::instance();
            if (view && !db::programState().bQuickStart)
                command(*view);
        });
    };
    onChange(app::menu::mnuNew, NewNote);
    onChange(app::menu::mnuEditNote, EditNote);
    onChange(app::menu::mnuSave, SaveNote);
    onView(app::menu::mnuCancel, CancelEdit);
    onChange(app::menu::mnuDelete, DeleteNote);
    onView(app::menu::mnuSaveAs, SaveNoteAs);
    onView(app::menu::mnuNoteHistory, ShowNoteHistory);
    onChange(app::menu::mnuText, OpenTextFile);
    onChange(app::menu::mnuChangeDBTitle, ChangeDatabaseTitle);
    onView(app::menu::mnuRefreshTree, RefreshDataTree);
    main.setCommand(app::menu::mnuWordCount, app::ShowWordCount);
    // In the writer's own order (set in the Outline View), the selected Heading or
    // Sub-Heading moves among its siblings.
    for (const auto& [item, by] : {std::pair{app::menu::mnuMoveUp, -1}, std::pair{app::menu::mnuMoveDown, 1}}) {
        main.setCommand(QString::fromLatin1(item), [by] {
            frmTree* view = frmTree::instance();
            if (!view || db::programState().bQuickStart)
                return;
            try {
                db::OpenProjectDatabase();
                if (db::KeepsOwnOrder(db::programState().dbProject))
                    nodes::MoveAmongSiblings(view->TreeView1->currentItem(), by);
            } catch (const jet::JetError& e) {
                app::StandardErrorReport(e);
            }
        });
    }
    // The Sub-Heading chosen goes under another Heading, chosen from a list.
    onChange(app::menu::mnuMoveToHeading, [](frmTree& view) {
        try {
            const QString key = controls::KeyedTree::keyOf(view.TreeView1->currentItem());
            if (!nodes::MoveToChosenHeading(view.TreeView1->currentItem()))
                return;
            RefreshDataTree(view);
            view.selectByKey(key);
        } catch (const jet::JetError& e) {
            app::StandardErrorReport(e);
        }
    });
    // Undo and Redo where the writer sees them while no Note is edited: the Edit menu
    // shows only while one is.
    QMenu* data = main.menu(app::menu::mnuData);
    QAction* openUrl = main.menuItem(app::menu::mnuOpenURL);
    data->insertActions(openUrl, {main.menuItem(app::menu::mnuUndo), main.menuItem(app::menu::mnuRedo)});
    data->insertSeparator(openUrl)->setObjectName(QStringLiteral("sepDataRedo"));
    onView(app::menu::mnuOpenURL, [](frmTree& view) {
        if (!view.state.url.isEmpty())
            app::MDIForm1::instance()->openBrowser(view.state.url);
    });
    onView(app::menu::mnuVertical, [](frmTree& view) { view.NewSplit(); });
    app::RegisterNoteEditor(app::NoteEditor::Tree, []() -> QTextEdit* {
        frmTree* view = frmTree::instance();
        return view ? view->txtNote : nullptr;
    });
    QObject::connect(main.cmdEditMode(), &QPushButton::clicked, &main, [] {
        if (frmTree* view = frmTree::instance())
            CancelEdit(*view);
    });
    QObject::connect(main.picEditToolBar()->cmdAddType, &QToolButton::clicked, &main, [] {
        if (!db::programState().bQuickStart)
            AddNoteType();
    });
}

} // namespace tree
