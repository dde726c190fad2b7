/*
 * The Outline View window: a KeyedTree of the project title, its Headings, their Sub-Headings and
 * the Sub-Headings' Links. It is built from the project database by load and rebuilt by
 * RefreshOutlineTree after moves and history restores. Clicking a node records it in CurrentNode
 * and NodeType, loads its children on first use, and sets the status bars and menu. Add, rename
 * and delete commands write to the database first and then patch the tree. A label edit goes
 * through BeginRename, itemChanged and then Rename, with OldText, EditPending and editing_ shared
 * between them. Dropping one Sub-Heading on another links them; with Alt held and own order kept,
 * the drop moves it instead.
 */
#include "outline/frmoutline.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/editpanel.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/menustates.h"
#include "app/projectacceptance.h"
#include "app/viewcommands.h"
#include "app/viewdispatch.h"
#include "app/waitcursor.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/outline.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "nodes/filltree.h"
#include "nodes/nodekinds.h"
#include "nodes/outlinemoves.h"
#include "nodes/treelinks.h"
#include "platform/controls/dragfollower.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/desktop.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

namespace outline {

namespace {

// The one Outline View, set by the constructor and returned by instance(). The destructor clears
// it only while it still points to that window.
frmOutline* theOutline = nullptr;

using app::mainWindow;
// Shorthands for the main window's menu items, its two status bars and an information box.
QAction* mainItem(const char* name) { return mainWindow().menuItem(QString::fromLatin1(name)); }
void status1(int panel, const QString& text) { mainWindow().statusBar1()->setPanelText(panel, text); }
void status2(int panel, const QString& text) { mainWindow().statusBar2()->setPanelText(panel, text); }
void info(const QString& text) { app::msgBox(text, app::kAppTitle, QMessageBox::Information); }

// Tells the window when a label edit begins.
class LabelDelegate : public QStyledItemDelegate {
public:
    LabelDelegate(frmOutline* view) : QStyledItemDelegate(view), view_(view) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Records the node and its label before the editor opens, so the later itemChanged can be
        // told apart from other node changes and compared with the old text.
        view_->BeginRename(view_->TreeViewOutline->itemAtIndex(index));
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    frmOutline* view_;
};

} // namespace

frmOutline* frmOutline::instance() { return theOutline; }

frmOutline::frmOutline(QWidget* parent) : QWidget(parent)
{
    theOutline = this;
    setObjectName(QStringLiteral("frmOutline"));
    setWindowTitle(QStringLiteral("Thesaro ME Outliner"));
    setAttribute(Qt::WA_DeleteOnClose);

    TreeViewOutline = new controls::KeyedTree(this);
    TreeViewOutline->setObjectName(QStringLiteral("TreeViewOutline"));
    TreeViewOutline->setAccessibleName(QStringLiteral("Outline"));
    TreeViewOutline->setImageList(nodes::MainMenuImageList());
    TreeViewOutline->setItemDelegate(new LabelDelegate(this));
    // A first click only selects a node. A click on the already selected node, or the edit key,
    // starts the label edit.
    TreeViewOutline->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The viewport gets the mouse releases and context menus; the tree itself gets the Delete key
    // and keyboard context menus.
    TreeViewOutline->viewport()->installEventFilter(this);
    TreeViewOutline->installEventFilter(this);
    // Dragging a Sub-Heading onto another links them; with Alt held, in the writer's
    // order, it moves there instead.
    dragFollower_ = new controls::DragFollower(TreeViewOutline, [] { return true; });
    connect(dragFollower_, &controls::DragFollower::dropped, this,
            [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
                // Alt is read when the drop happens. Without own order, or without Alt, the drop
                // becomes a Link.
                if (ownOrder_ && (QGuiApplication::keyboardModifiers() & Qt::AltModifier)) {
                    MoveSubHeadingTo(dragged, target);
                    return;
                }
                DropOn(dragged, target);
                // Clicking the target again refreshes the status text and menu, now that the
                // target may have a Link child.
                if (target && TreeViewOutline->currentItem() == target)
                    TreeViewOutline_NodeClick(target);
            });

    buildMenus();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeViewOutline);
    resize(700, 560);

    // Nodes read in later get editable labels too.
    connect(TreeViewOutline, &controls::KeyedTree::childrenRead, this,
            [](QTreeWidgetItem* n) { nodes::MakeLabelsEditable(n); });
    connect(TreeViewOutline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* n) { TreeViewOutline_NodeClick(n); });
    // The node the commands act on is the one shown selected, however the selection
    // moved (keys, a drag); while a drag goes on the selection only shows the target.
    connect(TreeViewOutline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) {
        // Skipped while dragging, so a target only highlighted during the drag does not become
        // CurrentNode.
        if (n && n != CurrentNode && !dragFollower_->dragging())
            TreeViewOutline_NodeClick(n);
    });
    // Only a finished label edit renames; other changes of a node (its picture when it
    // is selected, say) are no rename.
    connect(TreeViewOutline, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) {
        // settingText_ is set while revertLabel writes the old text back, so a revert never starts
        // another Rename.
        if (!settingText_ && EditPending && n == editing_)
            Rename(n);
    });
    connect(TreeViewOutline->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // Closing the editor, whether the edit was committed or cancelled, ends the pending edit,
        // so later itemChanged signals are no rename.
        EditPending = false;
        editing_ = nullptr;
    });
    // Undo and redo change the project under the tree, so the whole outline is rebuilt.
    connect(&app::History::instance(), &app::History::rowsRestored, this, &frmOutline::RefreshOutlineTree);
}

frmOutline::~frmOutline()
{
    // A newer window may have taken the pointer already.
    if (theOutline == this)
        theOutline = nullptr;
}

QAction* frmOutline::menuItem(const QString& name) const { return items_.value(name); }

void frmOutline::mnuMoveToHeading_Click()
{
    try {
        // The key is taken before the move because the refresh destroys every node. The
        // Sub-Heading keeps its name, so its key finds it again under its new Heading.
        const QString key = controls::KeyedTree::keyOf(CurrentNode);
        if (!nodes::MoveToChosenHeading(CurrentNode))
            return;
        RefreshOutlineTree();
        if (QTreeWidgetItem* moved = TreeViewOutline->findNode(key)) {
            TreeViewOutline->ensureVisible(moved);
            TreeViewOutline->setCurrentItem(moved);
        }
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

void frmOutline::mnuOwnOrder_Click(bool keep)
{
    try {
        // Switching the order is one step of the history.
        const app::Change change(keep ? QStringLiteral("Keep My Own Order") : QStringLiteral("Alphabetical Order"));
        db::OpenProjectDatabase();
        db::SetKeepOwnOrder(db::programState().dbProject, keep);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    // The tree is rebuilt even after a failed write, so it shows the order the project holds.
    RefreshOutlineTree();
}

void frmOutline::MoveNode(int by)
{
    // Without own order the places follow the names, so there is nothing to move.
    if (!ownOrder_)
        return;
    try {
        if (nodes::MoveAmongSiblings(CurrentNode, by))
            TreeViewOutline->setCurrentItem(CurrentNode);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

void frmOutline::MoveSubHeadingTo(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!ownOrder_)
        return;
    try {
        // A drop that names no place changes nothing and needs no rebuild. After an error the tree
        // is still rebuilt from the project.
        if (!nodes::MoveUnder(dragged, target))
            return;
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    RefreshOutlineTree(); // the outline as the project now has it
}

bool frmOutline::load()
{
    app::MDIForm1& main = mainWindow();
    db::ProgramState& s = db::programState();
    main.npToolbar()->hide();
    // When the project is refused, loaded_ stays false, so unload later leaves the database and
    // the main window alone.
    if (!app::AcceptProjectForView(this, app::ProjectView::Outline))
        return false;
    loaded_ = true;
    main.setChildMenus(this, menus_);
    for (const char* name :
         {app::menu::mnuPicture, app::menu::mnuVertical, app::menu::mnuAutoSize, app::menu::mnuControls2})
        mainItem(name)->setChecked(true);
    app::SetMenuStates(main, app::Situation::OutlineView);
    main.toolButton(app::tool::newdb)->setEnabled(false);
    main.toolButton(app::tool::opendb)->setEnabled(false);
    for (const char* key : {app::tool::newnote, app::tool::editnote, app::tool::saveas, app::tool::search,
                            app::tool::savein, app::tool::link})
        main.toolButton(QString::fromLatin1(key))->setEnabled(true);
    status1(1, QStringLiteral(" Loading ... please wait "));
    try {
        db::OpenProjectDatabase();
        // This branch adds only the title node, then closes the project database that
        // BuildOutlineTree would otherwise close.
        if (!db::HasHeadings(s.dbProject)) {
            // A project with no Heading yet shows its title, where the first one goes.
            nodes::AddNode(*TreeViewOutline, QString(), nodes::NodeKind::Title, QStringLiteral("HandSubH"),
                           s.stDBTitle);
            s.dbProject.close();
        } else {
            BuildOutlineTree();
        }
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e, QMessageBox::Critical);
        return false;
    }
    main.progressBar1()->hide();
    status1(1, QStringLiteral("Edit Headings or Sub-Headings "));
    mainItem(app::menu::mnuOpenDB)->setEnabled(false);
    mainItem(app::menu::mnuNewDB)->setEnabled(false);
    mainItem(app::menu::mnuCloseDB)->setEnabled(true);
    main.statusBar2()->show();
    return true;
}

void frmOutline::BuildOutlineTree()
{
    // The setting is read on every build, so MoveNode and Alt-drops follow the project's current
    // choice.
    ownOrder_ = db::KeepsOwnOrder(db::programState().dbProject);
    nodes::FillDataTree(*TreeViewOutline, db::programState().dbProject, false);
    db::programState().dbProject.close();
    // MakeLabelsEditable reaches each node under a top item, so the whole tree gets editable
    // labels.
    for (int i = 0; i < TreeViewOutline->topLevelItemCount(); ++i)
        nodes::MakeLabelsEditable(TreeViewOutline->topLevelItem(i));
}

void frmOutline::RefreshOutlineTree()
{
    // The place is taken before clearing, because clearing destroys the nodes it is found from.
    const nodes::TreePlace place = nodes::PlaceIn(*TreeViewOutline); // found again, as far as it still is
    TreeViewOutline->clearNodes();
    // These pointed into the cleared tree and would dangle.
    CurrentNode = nullptr;
    editing_ = nullptr;
    try {
        db::OpenProjectDatabase();
        BuildOutlineTree();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e, QMessageBox::Critical);
    }
    // Until a node is found again and clicked, the menu is set as if nothing were chosen.
    NodeType = QStringLiteral("Top");
    setOutlineMenu();
    // ExpandAgain gives the node to select again, or null when it no longer exists.
    if (QTreeWidgetItem* current = nodes::ExpandAgain(*TreeViewOutline, place)) {
        TreeViewOutline->setCurrentItem(current);
        TreeViewOutline_NodeClick(current);
    }
}

void frmOutline::TreeViewOutline_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    status2(4, QStringLiteral("Right-click on a node for available commands."));
    // Children are read now so that the childCount test below sees them.
    controls::KeyedTree::readChildren(node); // what follows asks whether it has any
    CurrentNode = node;
    TreeViewOutline->scrollToItem(node);
    OldText = node->text(0);
    const QString parentText = node->parent() ? node->parent()->text(0) : QString();
    // NodeType holds Link, Key for a Sub-Heading, Slot for a Heading, or Top otherwise.
    // mnuDelete_Click and setOutlineMenu choose their cases by it.
    if (nodes::KindOf(node) == nodes::NodeKind::Link) {
        NodeType = QStringLiteral("Link");
        status2(2, QStringLiteral("SubH: ") + parentText);
        status1(4, QStringLiteral("Link: ") + node->text(0));
        status1(1, QStringLiteral("Click on a label to edit the label"));
    } else if (nodes::IsSubHeadingNode(node)) {
        NodeType = QStringLiteral("Key");
        status2(2, QStringLiteral("Heading: ") + parentText);
        status1(1, QStringLiteral("Dbl-click to expand SubHdg"));
    } else if (nodes::IsHeadingNode(node)) {
        NodeType = QStringLiteral("Slot");
        status2(2, QStringLiteral("Heading: ") + node->text(0));
        status1(1, QStringLiteral("Dbl-click to expand Hdg"));
    } else {
        NodeType = QStringLiteral("Top");
        status1(1, QStringLiteral("Dbl-click to open Outline"));
    }
    setOutlineMenu();

    // The first six characters of the parent's key choose what to load: Sub-Headings under a
    // parent keyed "level1…", Links under one keyed "level2…". A node already expanded or with
    // children loads nothing more.
    const QString parentKind = controls::KeyedTree::keyOf(node->parent()).left(6);
    if (!node->isExpanded() && node->childCount() == 0) {
        app::WaitCursor wait;
        if (parentKind == QLatin1String("level1")) {
            LoadSubHeadings(node);
            status1(1, QStringLiteral("Dbl-click to open Outline"));
        } else if (parentKind == QLatin1String("level2")) {
            LoadLinks(node);
            status1(1, QStringLiteral("Dbl-click to expand Hdg"));
        }
    } else {
        status1(1, node->isExpanded() ? QStringLiteral("Dbl-click to open Outline")
                                      : QStringLiteral("Dbl-click to expand Hdg"));
    }
}

void frmOutline::LoadSubHeadings(QTreeWidgetItem* node)
{
    try {
        // Each Sub-Heading read in is made editable. A read error is reported, and the status bar
        // still names the Heading.
        for (QTreeWidgetItem* added : nodes::AddSubHeadingsOf(*TreeViewOutline, node))
            nodes::MakeLabelsEditable(added);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    status1(4, QStringLiteral("Heading: ") + node->text(0));
}

void frmOutline::LoadLinks(QTreeWidgetItem* node)
{
    try {
        nodes::AddLinksOf(*TreeViewOutline, node);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    status1(4, QStringLiteral("SubH: ") + node->text(0));
}

void frmOutline::mnuNewH_Click()
{
    const auto answer =
        app::dialogs().inputBox(QStringLiteral("Enter a new Heading."), QStringLiteral("New Thesaro ME Heading"));
    // A cancelled or empty answer writes nothing.
    if (!answer || answer->isEmpty())
        return;
    const QString key = nodes::HeadingKey(*answer);
    // Duplicates are checked against the tree's keys before anything is written.
    if (TreeViewOutline->hasNode(key)) {
        info(QStringLiteral("Data Entry Error. You have entered a duplicate Heading. "));
        TreeViewOutline->setFocus();
        return;
    }
    try {
        const app::Change change(QStringLiteral("New Heading '%1'").arg(*answer));
        db::OpenProjectDatabase();
        db::AddHeading(db::programState().dbProject, *answer);
        // The new Heading is not in the tree yet, so it is passed as added. With Headings A and B
        // shown and "C" entered, the order written is A, B, C.
        if (ownOrder_)
            nodes::PlaceChildren(TreeViewOutline->topLevelItem(0), *answer);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
        return;
    }
    // A selected top-level node takes the Heading; otherwise the first top item does.
    QTreeWidgetItem* root = CurrentNode && !CurrentNode->parent() ? CurrentNode : TreeViewOutline->topLevelItem(0);
    QTreeWidgetItem* node = nodes::AddNode(*TreeViewOutline, root, nodes::NodeKind::Heading, key, *answer);
    nodes::MakeLabelsEditable(node);
    TreeViewOutline->ensureVisible(node);
}

void frmOutline::mnuNewSubH_Click()
{
    // Sub-Headings are only added under a selected Heading.
    if (!CurrentNode || !nodes::IsHeadingNode(CurrentNode))
        return;
    const auto answer =
        app::dialogs().inputBox(QStringLiteral("Enter a new SubHeading."), QStringLiteral("New Thesaro ME SubHeading"));
    if (!answer || answer->isEmpty())
        return;
    try {
        const app::Change change(QStringLiteral("New Sub-Heading '%1'").arg(*answer));
        db::OpenProjectDatabase();
        db::AddSubHeading(db::programState().dbProject, CurrentNode->text(0), *answer);
        // As with Headings, the new Sub-Heading is placed last in the written order.
        if (ownOrder_)
            nodes::PlaceChildren(CurrentNode, *answer);
    } catch (const jet::JetError& e) {
        TreeViewOutline->setFocus();
        if (e.number() == jet::DuplicateValue)
            info(QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading. "));
        else
            app::StandardErrorReport(e);
        return;
    }
    QTreeWidgetItem* node = nullptr;
    // If its key is already in the tree, the node is added with an empty key, so it still shows.
    try {
        node = nodes::AddNode(*TreeViewOutline, CurrentNode, nodes::NodeKind::SubHeading, nodes::SubHeadingKey(*answer),
                              *answer);
    } catch (const controls::TreeError&) {
        node = nodes::AddNode(*TreeViewOutline, CurrentNode, nodes::NodeKind::SubHeading, {}, *answer);
    }
    nodes::MakeLabelsEditable(node);
    TreeViewOutline->ensureVisible(node);
}

void frmOutline::revertLabel(QTreeWidgetItem* node)
{
    // The flag stops itemChanged from taking this reset text as a rename.
    settingText_ = true;
    node->setText(0, OldText);
    settingText_ = false;
}

// Called by the label delegate before the editor opens.
void frmOutline::BeginRename(QTreeWidgetItem* node)
{
    CurrentNode = node;
    editing_ = node;
    OldText = node ? node->text(0) : QString();
    EditPending = true;
}

void frmOutline::Rename(QTreeWidgetItem* node)
{
    const QString newText = node->text(0);
    // The flags are cleared before any message box or rebuild, so the signals those cause are no
    // rename.
    EditPending = false;
    editing_ = nullptr;
    // An unchanged label writes nothing.
    if (newText == OldText)
        return;
    if (newText.isEmpty()) {
        app::msgBox(QStringLiteral("You have not entered any text."), app::kAppTitle, QMessageBox::Warning);
        revertLabel(node);
        TreeViewOutline->setFocus();
        return;
    }
    try {
        const app::Change change(QStringLiteral("Rename '%1'").arg(OldText));
        db::OpenProjectDatabase();
        const jet::Database& db = db::programState().dbProject;
        if (nodes::IsHeadingNode(node)) {
            db::RenameHeading(db, OldText, newText);
            renameKey(node, nodes::HeadingKey(newText));
        } else if (nodes::IsSubHeadingNode(node)) {
            // A rename that reports true, or a Sub-Heading with Link children, leaves other nodes
            // showing the old name, so the whole tree is rebuilt instead of just rekeying this
            // node.
            if (db::RenameSubHeading(db, OldText, newText) || node->childCount() > 0) {
                info(QStringLiteral("As this Note is linked to other notes, the data tree will be refreshed. "));
                RefreshOutlineTree();
                return;
            }
            renameKey(node, nodes::SubHeadingKey(newText));
        }
        // The status texts that named the node name it anew.
        app::MDIForm1& main = mainWindow();
        // The panels are panel 4 of the first bar and panel 2 of the second. Example: "Heading:
        // Plot" becomes "Heading: Story" after renaming Plot to Story.
        for (auto [bar, panel] : {std::pair{main.statusBar1(), 4}, std::pair{main.statusBar2(), 2}}) {
            for (const QString& label :
                 {QStringLiteral("Heading: "), QStringLiteral("SubH: "), QStringLiteral("Link: ")}) {
                if (bar->panelText(panel) == label + OldText)
                    bar->setPanelText(panel, label + newText);
            }
        }
        // Later renames of this node compare with the new name.
        OldText = newText;
    } catch (const jet::JetError& e) {
        // The database kept the old name, so the label goes back to it.
        revertLabel(node);
        TreeViewOutline->setFocus();
        if (e.number() == jet::DuplicateValue)
            info(QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading. "));
        else
            app::StandardErrorReport(e);
    }
}

void frmOutline::renameKey(QTreeWidgetItem* node, const QString& key)
{
    // Later Links and new Sub-Headings find the node by the key of its new name.
    try {
        TreeViewOutline->setKey(node, key);
    } catch (const controls::TreeError&) {
        // The tree is rebuilt from the file instead.
        RefreshOutlineTree(); // another node holds that key: the tree shows the file again
    }
}

void frmOutline::mnuDelete_Click()
{
    QTreeWidgetItem* node = CurrentNode;
    // Top stands for the title or for no choice, and neither can be deleted.
    if (!node || NodeType == QLatin1String("Top"))
        return;
    const QString subordinate = QStringLiteral("You must delete all subordinate entries before deleting this entry.");
    // Children shown in the tree are refused first, before any question is asked.
    if (node->childCount() > 0) {
        info(subordinate);
        return;
    }
    // True only when the user answers Yes.
    const auto ask = [](const QString& question) {
        return app::msgBox(question, app::kAppTitle, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    try {
        const app::Change change(QStringLiteral("Delete '%1'").arg(node->text(0)));
        db::OpenProjectDatabase();
        const jet::Database& db = db::programState().dbProject;
        const QString text = node->text(0);
        if (NodeType == QLatin1String("Key")) {
            if (!ask(QStringLiteral("Are you sure want to delete this SubHeading and any associated Note?")))
                return;
            db::DeleteSubHeading(db, text);
        } else if (NodeType == QLatin1String("Link")) {
            if (!ask(QStringLiteral("Are you sure want to delete this Link?")))
                return;
            // A Link is deleted by its parent Sub-Heading's name and its own label; a Link with no
            // parent passes an empty name.
            db::DeleteLink(db, node->parent() ? node->parent()->text(0) : QString(), text);
        } else if (NodeType == QLatin1String("Slot")) {
            // Sub-Headings the tree has not shown still hold Notes: they go first.
            if (db::HeadingHasSubHeadings(db, text)) {
                info(subordinate);
                return;
            }
            if (!ask(QStringLiteral("Are you sure want to delete this Heading?")))
                return;
            db::DeleteHeading(db, text);
        }
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
        return;
    }
    // The node leaves the tree only after the database write succeeded, and the selection state is
    // reset with it.
    TreeViewOutline->removeItem(node);
    CurrentNode = nullptr;
    editing_ = nullptr;
    NodeType = QStringLiteral("Top");
    setOutlineMenu();
}

void frmOutline::DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    // Only a Sub-Heading dropped on a different Sub-Heading with another label makes a Link.
    if (!dragged || !target || !nodes::IsSubHeadingNode(dragged) || !nodes::IsSubHeadingNode(target)
        || dragged->text(0) == target->text(0))
        return;
    nodes::AddShownLink(*TreeViewOutline, dragged->text(0), target->text(0));
}

void frmOutline::mnuChangeDBTitle_Click()
{
    const std::optional<QString> title = app::AskAndChangeTitle();
    if (!title)
        return;
    // The first top item is the title node.
    if (TreeViewOutline->topLevelItemCount() > 0)
        TreeViewOutline->topLevelItem(0)->setText(0, *title);
    setWindowTitle(app::ViewCaption(app::ProjectView::Outline, *title));
}

void frmOutline::mnuPrintScreen_Click() { app::PrintWindowPicture(this); }

bool frmOutline::eventFilter(QObject* watched, QEvent* event)
{
    // The Delete key runs the delete command and is consumed.
    if (watched == TreeViewOutline && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        mnuDelete_Click();
        return true;
    }
    // Shift+F10 and the Menu key open the commands at the selected node, as a right-click does.
    if ((watched == TreeViewOutline || watched == TreeViewOutline->viewport()) && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QTreeWidgetItem* node = TreeViewOutline->currentItem();
        // The menu opens below the selected node, or at the tree's corner when none is selected.
        const QPoint at = node ? TreeViewOutline->visualItemRect(node).bottomLeft() : QPoint(0, 0);
        findChild<QMenu*>(QStringLiteral("mnuOutline"))->popup(TreeViewOutline->viewport()->mapToGlobal(at));
        return true;
    }
    // From here on, only the viewport's events are handled.
    if (watched != TreeViewOutline->viewport())
        return QWidget::eventFilter(watched, event);
    // Right-button release opens the same menu at the pointer.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        findChild<QMenu*>(QStringLiteral("mnuOutline"))
            ->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmOutline::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only activation changes are handled, and only while the main window exists.
    if (event->type() != QEvent::ActivationChange || !app::MDIForm1::instance())
        return;
    if (isActiveWindow()) {
        mainWindow().picEditToolBar()->hide();
        status2(2, QStringLiteral("Create or edit your outline."));
        status2(1, QStringLiteral("Dbl-click to open Outline"));
    } else {
        mainWindow().npToolbar()->hide();
    }
}

void frmOutline::closeEvent(QCloseEvent* event)
{
    // Answering No keeps the window open with its edit.
    if (EditPending
        && app::msgBox(QStringLiteral("You have not saved your edits. Do you still want to close Outline View?"),
                       app::kAppTitle, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::No) {
        event->ignore();
        return;
    }
    // Another project window can also refuse to close.
    if (!app::CloseProjectWindows()) {
        event->ignore(); // a window kept its pending edit
        return;
    }
    unload();
    event->accept();
}

void frmOutline::unload()
{
    // Runs once, and only while the main window exists.
    if (unloaded_ || !app::MDIForm1::instance())
        return;
    unloaded_ = true;
    app::MDIForm1& main = mainWindow();
    main.npToolbar()->show();
    // If load never finished, the toolbar is shown again but the project and main window are left
    // as they were.
    if (!loaded_)
        return;
    db::programState().dbProject.close();
    main.ShowNoProject();
}

} // namespace outline
