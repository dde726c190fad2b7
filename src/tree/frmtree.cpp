/*
 * The Tree View window puts a keyed tree of Headings, Sub-Headings and Links beside a read-only
 * note panel, and ties clicks, keys and drags to the main window's menus, toolbars, status bars
 * and edit panel. A node click classifies the node, adds its children when they are first needed,
 * and points the hidden DataOutline row set at that Sub-Heading's Notes. DataOutline's
 * repositioned signal then copies the current row into hidden labels, the note panel and the edit
 * panel. TreeState is shared with the note commands through NoteDesk: editMode freezes the tree,
 * and shown search results must be cleared before a click or move may change the panel. load()
 * runs after construction, and closeEvent tears down through unload(), which acts at most once.
 */
#include "tree/frmtree.h"
#include "tree/editrecovery.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/editpanel.h"
#include "app/editroutines.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/menustates.h"
#include "app/projectacceptance.h"
#include "app/smallscreen.h"
#include "app/viewdispatch.h"
#include "app/waitcursor.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "nodes/filltree.h"
#include "nodes/nodekinds.h"
#include "nodes/outlinemoves.h"
#include "nodes/treelinks.h"
#include "platform/controls/datacontrol.h"
#include "platform/controls/dragfollower.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/richtext/rtfreader.h"
#include "tree/datatree.h"
#include "tree/noteediting.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace tree {

namespace {

// The one live Tree View. The constructor sets it and the destructor clears it only while it still
// points at that window.
frmTree* theTreeView = nullptr;

using app::mainWindow;

// Look up the main window's menu items and tool buttons by name, and set a panel of its first
// status bar.
QAction* item(const char* name) { return mainWindow().menuItem(QString::fromLatin1(name)); }
QAction* button(const char* key) { return mainWindow().toolButton(QString::fromLatin1(key)); }
void setPanel(int panel, const QString& text) { mainWindow().statusBar1()->setPanelText(panel, text); }

bool isAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("file://"));
}

} // namespace

frmTree* frmTree::instance() { return theTreeView; }

// searchResults_ keeps a reference to *DataOutline, so it depends on DataOutline being declared
// earlier in the class and built first.
frmTree::frmTree(QWidget* parent)
    : QWidget(parent), DataOutline(new controls::DataControl(this)), searchResults_(*DataOutline)
{
    // Registered before any child exists, so code reached during construction can already find
    // this view.
    theTreeView = this;
    app::SetOpenNoteView(this);
    setObjectName(QStringLiteral("frmTree"));
    // Closing deletes the window, and the destructor then clears both registrations.
    setAttribute(Qt::WA_DeleteOnClose);

    pbBack = new QSplitter(this);
    pbBack->setObjectName(QStringLiteral("pbBack"));
    pbBack->setToolTip(QStringLiteral(
        "Hold your mouse button over the border  between the Tree View and the Note to adjust the split between "
        "them. Hold the right mouse button down over the border between the Tree and the Note windows and drag "
        "your mouse to adjust the relative size of each window"));
    // Neither the tree nor the note pane can be dragged down to zero width.
    pbBack->setChildrenCollapsible(false);

    TreeView1 = new controls::KeyedTree(pbBack);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("Headings, Sub-Headings and Links"));
    TreeView1->setToolTip(QStringLiteral("Thesaro Tree View"));
    TreeView1->setImageList(nodes::MainMenuImageList());
    // Mouse presses reach the tree's viewport, not the tree itself, so the filter watches both.
    TreeView1->viewport()->installEventFilter(this);
    // Dragging a Sub-Heading onto another links them.
    auto* follower = new controls::DragFollower(TreeView1, [this] { return !state.editMode; });
    connect(follower, &controls::DragFollower::dropped, this, &frmTree::DropOn);

    auto* notePanel = new QWidget(pbBack);
    auto* noteLayout = new QVBoxLayout(notePanel);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(0);
    // DataOutline is never shown. It serves as the cursor over the current Sub-Heading's Notes,
    // and the labels and panels read their fields from it.
    DataOutline->setObjectName(QStringLiteral("DataOutline"));
    DataOutline->setOpener(db::OpenProjectFile);
    DataOutline->hide();
    txtNote = new QTextEdit(notePanel);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setAcceptRichText(false); // a paste brings text, by the keys as by the menu
    txtNote->setAccessibleName(QStringLiteral("Note"));
    // What is typed is drawn in the desktop's own font, at a size made for reading.
    QFont reading = QApplication::font();
    // Raises small desktop fonts and keeps large ones: 9 pt becomes 11 pt, while 12 pt stays 12
    // pt.
    reading.setPointSizeF(std::max(reading.pointSizeF(), 11.0));
    txtNote->document()->setDefaultFont(reading);
    txtNote->setToolTip(QStringLiteral("Double-click a Note to retain a copy of the note on the screen in a new "
                                       "window allowing you to move to another Note"));
    txtNote->setReadOnly(true);
    txtNote->installEventFilter(this);
    txtNote->viewport()->installEventFilter(this);
    TreeView1->installEventFilter(this);
    // The split's key works in this window (its menu item is hidden, and Qt turns a
    // hidden item's shortcut off); elsewhere F2 stays the key that renames a label.
    auto* split = new QShortcut(item(app::menu::mnuVertical)->shortcut(), this);
    split->setContext(Qt::WidgetWithChildrenShortcut);
    connect(split, &QShortcut::activated, this, [] { item(app::menu::mnuVertical)->trigger(); });
    noteLayout->addWidget(DataOutline);
    noteLayout->addWidget(txtNote);
    // Extra width is shared 1 to 2 between the tree and the note pane.
    pbBack->setStretchFactor(0, 1);
    pbBack->setStretchFactor(1, 2);

    // The fields of the current Note, as text.
    auto hidden = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->hide();
        return label;
    };
    // These labels hold the current row's fields as text. DataOutline_Reposition refills them on
    // every move.
    lblSlot = hidden("lblSlot");
    lblKey = hidden("lblKey");
    lblNoteID = hidden("lblNoteID");
    lblDate = hidden("lblDate");
    lblSourceShortName = hidden("lblSourceShortName");
    lblPageReference = hidden("lblPageReference");
    lblNoteType = hidden("lblNoteType");
    chkFootnote = hidden("chkFootnote");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pbBack);
    resize(900, 560);

    connect(DataOutline, &controls::DataControl::repositioned, this, &frmTree::DataOutline_Reposition);
    // Undo and redo change rows under the tree, so it is rebuilt in place.
    connect(&app::History::instance(), &app::History::rowsRestored, this, &frmTree::reloadKeepingPlace);
    connect(DataOutline, &controls::DataControl::validating, this, [this] { DataOutline_Validate(*this); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(TreeView1, &controls::KeyedTree::currentMovedByKey, this, &frmTree::selectNode);
    // The nodes the window remembers are let go of with the nodes themselves.
    connect(TreeView1, &controls::KeyedTree::nodesRemoving, this, [this](QTreeWidgetItem* gone) {
        // Walks up from each kept node. When the removed node is that node or one of its
        // ancestors, or when the signal carries no node, the pointer is cleared. For example,
        // removing a Heading clears a kept Link two levels below it.
        for (QTreeWidgetItem** kept : {&state.currentNode, &state.selectedNode}) {
            for (const QTreeWidgetItem* n = *kept; n; n = n->parent()) {
                if (!gone || n == gone) {
                    *kept = nullptr;
                    break;
                }
            }
        }
    });
    // Set by every content change, including text the code itself loads into the panel, and read
    // as part of deciding whether an edit was touched.
    connect(txtNote->document(), &QTextDocument::contentsChanged, this, [this] { state.noteChanged = true; });
    // The format buttons follow the character format under the cursor or selection.
    connect(txtNote, &QTextEdit::currentCharFormatChanged, this, [] { app::UpdateFormatButtons(mainWindow()); });
    connect(txtNote, &QTextEdit::cursorPositionChanged, this, [] { app::UpdateFormatButtons(mainWindow()); });
    connect(txtNote, &QTextEdit::selectionChanged, this, [] { app::UpdateFormatButtons(mainWindow()); });
}

// Each registration is cleared only while it still points at this window, so a newer view is never
// unset.
frmTree::~frmTree()
{
    if (theTreeView == this)
        theTreeView = nullptr;
    if (app::OpenNoteView() == this)
        app::SetOpenNoteView(nullptr);
}

bool frmTree::load()
{
    app::MDIForm1& main = mainWindow();
    db::ProgramState& s = db::programState();
    // Every load starts from fresh state. loadFailed tells closeEvent and unload() to skip the
    // edit checks and teardown.
    state = TreeState{};
    // The sample project may not be changed; every other project may.
    for (const char* name : {app::menu::mnuData, app::menu::mnuOutline, app::menu::mnuDatasheet})
        item(name)->setEnabled(!s.bQuickStart);
    // The second status bar is hidden on small screens.
    main.statusBar2()->setVisible(!app::OnSmallScreen(this));

    if (!app::AcceptProjectForView(this, app::ProjectView::Tree)) {
        state.loadFailed = true;
        return false;
    }
    try {
        item(app::menu::mnuPicture)->setChecked(true);
        item(app::menu::mnuVertical)->setChecked(true);
        item(app::menu::mnuAutoSize)->setChecked(true);
        item(app::menu::mnuControls2)->setChecked(true);
        app::SetMenuStates(main, app::Situation::TreeView);
        button(app::tool::newdb)->setEnabled(false);
        button(app::tool::opendb)->setEnabled(false);
        for (const char* key : {app::tool::saveas, app::tool::search, app::tool::vertical})
            button(key)->setEnabled(true);
        for (const char* key : {app::tool::newnote, app::tool::editnote})
            button(key)->setEnabled(!s.bQuickStart);
        button(app::tool::link)->setEnabled(false);
        setPanel(1, QStringLiteral("Loading ... please wait "));
        // Draws the Loading text now, before the tree build below holds up the event loop.
        main.statusBar1()->repaint();

        if (!db::HasHeadings(s.dbProject)) {
            // Restores any override cursor first, so the message box is shown with the normal
            // cursor.
            QApplication::restoreOverrideCursor();
            app::msgBox(QStringLiteral("As you have not created any Headings or SubHeadings for this Project in "
                                       "Outline View, Database View is not available."),
                        app::kAppTitle, QMessageBox::Information);
            // The stored view choice becomes Outline View, where Headings are created.
            s.iViewChoice = db::OutlineViewChoice;
            state.loadFailed = true;
            return false;
        }
        // The tree is filled before the edit toolbar's lists are requeried and the note panel is
        // emptied.
        BuildDataTree(*this);
        setPanel(1, QStringLiteral("Select Heading or SubH "));
        mainWindow().picEditToolBar()->requeryLists();
        emptyNotePanel();
        // Reads and clears the request in one step, so a pending new Note is started only once.
        if (std::exchange(s.bStartNewNote, false))
            NewNote(*this);
        else
            NavigateMode(*this);
        main.picEditToolBar()->show();
        // From the note fields Tab goes on to the Note's text, not to the tree.
        QWidget::setTabOrder(main.picEditToolBar()->chkFootnote, txtNote);
        setPanel(3, QStringLiteral("Hint: "));
        NewSplit();
        OfferRecoveredEdit(*this);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e, QMessageBox::Critical);
        state.loadFailed = true;
        return false;
    }
    return true;
}

void frmTree::emptyNotePanel() { txtNote->clear(); }

void frmTree::reloadKeepingPlace()
{
    // The Note shown may be gone or another now: the tree is built again and the
    // writer's place in it found again by its keys.
    const nodes::TreePlace place = nodes::PlaceIn(*TreeView1);
    emptyNotePanel();
    RefreshDataTree(*this);
    // When no node matches the saved place, the panel is bound to an empty row set and the fields
    // are cleared.
    if (!selectShown(nodes::ExpandAgain(*TreeView1, place))) {
        DataOutline->setRecordSource(db::NoNotes());
        DataOutline->refresh();
        copyFieldsToEditPanel(); // with no Note, the fields are emptied
    }
}

void frmTree::selectNode(QTreeWidgetItem* node)
{
    TreeView1->setCurrentItem(node);
    // selectedNode is set before the click handler runs, so ExpandLinks shows this node's Notes.
    state.selectedNode = node;
    TreeView1_NodeClick(node);
}

bool frmTree::selectByKey(const QString& key)
{
    // An empty key returns false without searching the tree.
    return selectShown(key.isEmpty() ? nullptr : TreeView1->findNode(key));
}

bool frmTree::selectShown(QTreeWidgetItem* node)
{
    if (!node)
        return false;
    TreeView1->ensureVisible(node);
    selectNode(node);
    return true;
}

void frmTree::showNotesOf(const QString& subHeading)
{
    DataOutline->setRecordSource(db::NotesOf(subHeading));
    DataOutline->refresh();
}

// Ignored while a Note is edited. Children are added only when the node is collapsed and has none.
// A Heading's child gets its Sub-Headings. A Sub-Heading under a Heading gets its Links and its
// Note fields. A Link gets its Links and stops counting as a Sub-Heading. Any other node with a
// parent gets both. A top-level node gets only the hint.
void frmTree::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (state.editMode || !node)
        return;
    try {
        // Children are read in first, so the childCount() test below sees them.
        controls::KeyedTree::readChildren(node); // what follows asks whether it has any
        // The first six characters of the parent's key give its level, such as "level1" or
        // "level2".
        const QString parentKind = controls::KeyedTree::keyOf(node->parent()).left(6);
        const nodes::NodeKind kind = nodes::KindOf(node);
        state.currentNode = node;
        state.currentNodeText = node->text(0);
        state.subHeadingSelected = kind == nodes::NodeKind::SubHeading;
        if (!state.subHeadingSelected)
            emptyNotePanel();
        item(app::menu::mnuLinks)->setEnabled(state.subHeadingSelected);
        item(app::menu::mnuMoveToHeading)->setEnabled(state.subHeadingSelected && !db::programState().bQuickStart);
        button(app::tool::link)->setEnabled(state.subHeadingSelected);

        const QString text = node->text(0);
        const nodes::NodeRole role = nodes::RoleOf(kind);
        state.searchField = role.searchField;
        state.searchLabel = role.searchLabel;
        state.parentField = role.parentField;
        setPanel(4, role.hint);
        if (kind == nodes::NodeKind::Heading)
            mainWindow().picEditToolBar()->DBComboSlots->setEditText(text);
        if (kind == nodes::NodeKind::SubHeading || kind == nodes::NodeKind::Link) {
            // Only Sub-Heading and Link nodes update the address. Other kinds leave the address
            // and the Open URL item as they were.
            state.url = isAddress(text) ? text : QString();
            item(app::menu::mnuOpenURL)->setEnabled(!state.url.isEmpty());
        }
        const bool note = kind == nodes::NodeKind::SubHeading;
        item(app::menu::mnuEditNote)->setEnabled(note && !db::programState().bQuickStart);
        button(app::tool::editnote)->setEnabled(note && !db::programState().bQuickStart);
        mainWindow().statusBar2()->panel(3)->hide();
        // This default hint depends on the node's text. The expansion branch below may overwrite
        // it.
        setPanel(1, text == QLatin1String("Headings")       ? QStringLiteral("Dbl-Click to expand Heading.")
                    : text == QLatin1String("Sub-Headings") ? QStringLiteral("Dbl-Click to expand Sub-Hdgs.")
                                                            : QStringLiteral("Dbl-Click for Notes & Links."));

        // A collapsed node that already has children only gets a hint. A double-click expands it.
        if (!node->isExpanded() && node->childCount() > 0) {
            setPanel(1, QStringLiteral("Dbl-Click to expand Heading."));
        } else if (!node->isExpanded()) {
            app::WaitCursor wait;
            if (parentKind == QLatin1String("level1")) {
                ExpandHeading(node);
                setPanel(1, QStringLiteral("Dbl-Click to expand Sub-Hdgs."));
            } else if (parentKind == QLatin1String("level2")) {
                ExpandLinks(node);
                ShowNoteFields(node);
                setPanel(1, QStringLiteral("Dbl-Click for Notes & Links."));
            } else if (kind == nodes::NodeKind::Link) {
                state.subHeadingSelected = false;
                ExpandLinks(node);
                setPanel(1, QStringLiteral("Dbl-Click for Notes & Links."));
            } else if (node->parent()) {
                ExpandLinks(node);
                ShowNoteFields(node);
                setPanel(1, QStringLiteral("Dbl-Click for Notes & Links."));
            }
        }
        // The roles whose parent field is "Key" or "Link" show the node's Notes whether or not it
        // was just expanded.
        if (state.parentField == QLatin1String("Key") || state.parentField == QLatin1String("Link"))
            showNotesOf(text);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

void frmTree::ExpandHeading(QTreeWidgetItem* node)
{
    nodes::AddSubHeadingsOf(*TreeView1, node);
    setPanel(4, QStringLiteral("Heading: ") + node->text(0));
}

void frmTree::ShowNoteFields(QTreeWidgetItem* node)
{
    // Heading nodes have no Note fields to show.
    if (!node || nodes::IsHeadingNode(node))
        return;
    showNotesOf(node->text(0));
    copyFieldsToEditPanel();
    mainWindow().statusBar2()->setPanelText(2, node->text(0));
}

void frmTree::ExpandLinks(QTreeWidgetItem* node)
{
    nodes::AddLinksOf(*TreeView1, node);
    // The node the user last pressed wins over the node being expanded, when there is one.
    const QTreeWidgetItem* selected = state.selectedNode ? state.selectedNode : node;
    showNotesOf(selected->text(0));
    copyFieldsToEditPanel();
}

void frmTree::copyFieldsToEditPanel()
{
    app::EditPanel* panel = mainWindow().picEditToolBar();
    // Every field is read from DataOutline's current row.
    const auto text = [this](const char* name) { return DataOutline->field(QString::fromLatin1(name)).toString(); };
    panel->DBComboSlots->setEditText(text("Slot"));
    // Search results are Notes of many Sub-Headings: the field follows them.
    if (state.searchField != QLatin1String("Slot") || showingSearchResults())
        panel->txtKeys->setText(text("Key"));
    panel->DBComboSource->setEditText(text("SourceShortName"));
    panel->txtPageReference->setText(text("PageReference"));
    panel->DBComboNoteTypes->setEditText(text("NoteType"));
    // Any nonzero Footnote value ticks the box and shows the "Footnote" panel. A zero value hides
    // that panel.
    const bool footnote = DataOutline->field(QStringLiteral("Footnote")).toInt() != 0;
    panel->chkFootnote->setChecked(footnote);
    panel->lblDate->setText(text("Date"));
    panel->showFromStart();
    mainWindow().statusBar2()->panel(3)->setText(footnote ? QStringLiteral("Footnote") : QString());
    mainWindow().statusBar2()->panel(3)->setVisible(footnote);
    setPanel(2, text("Date"));
    setPanel(3, QStringLiteral("IDNo: ") + text("NoteID"));
    setPanel(4, QStringLiteral("Heading: ") + text("Slot"));
    mainWindow().statusBar2()->setPanelText(2, text("Key"));
}

int frmTree::ShowSearchResults(const jet::RecordSource& results, const QString& text)
{
    // The caption is updated only when at least one Note was found.
    const int found = searchResults_.show(results, text);
    if (found)
        DataOutline_Reposition(); // the caption, now that the panel shows results
    return found;
}

bool frmTree::AskClearSearchResults()
{
    // When the user keeps the results, nothing changes. When they are cleared, the note panel is
    // emptied.
    if (!searchResults_.askToClear())
        return false;
    emptyNotePanel();
    return true;
}

void frmTree::DataOutline_Reposition()
{
    // While results are shown, the caption comes from the search rather than from the row set.
    if (showingSearchResults())
        DataOutline->setCaption(searchResults_.caption());
    // The hidden labels, the note panel and the main window follow the current Note.
    const auto text = [this](const char* name) { return DataOutline->field(QString::fromLatin1(name)).toString(); };
    lblSlot->setText(text("Slot"));
    lblKey->setText(text("Key"));
    lblNoteID->setText(text("NoteID"));
    lblDate->setText(text("Date"));
    lblSourceShortName->setText(text("SourceShortName"));
    lblPageReference->setText(text("PageReference"));
    lblNoteType->setText(text("NoteType"));
    chkFootnote->setText(text("Footnote"));
    ShowNote(*this, DataOutline->field(QStringLiteral("Note")).toString());
    // The edit panel is refreshed only when the row set has a current row.
    if (DataOutline->hasCurrentRow())
        copyFieldsToEditPanel();
}

void frmTree::DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    // With Alt held, in the writer's own order, the Sub-Heading moves there instead.
    if ((QGuiApplication::keyboardModifiers() & Qt::AltModifier) && !db::programState().bQuickStart) {
        // The key is captured before the move, because the rebuild replaces the dragged item.
        // selectByKey then finds it again.
        const QString key = controls::KeyedTree::keyOf(dragged);
        try {
            db::OpenProjectDatabase();
            // The move is tried only when the project keeps its own order, and the tree is rebuilt
            // only if MoveUnder reports a move.
            if (db::KeepsOwnOrder(db::programState().dbProject) && nodes::MoveUnder(dragged, target))
                RefreshDataTree(*this);
        } catch (const jet::JetError& e) {
            app::StandardErrorReport(e);
        }
        selectByKey(key);
        return;
    }
    // The sample project stays as it is.
    if (nodes::IsSubHeadingNode(dragged) && nodes::IsSubHeadingNode(target) && target->text(0) != dragged->text(0)
        && !db::programState().bQuickStart)
        nodes::AddShownLink(*TreeView1, dragged->text(0), target->text(0));
    // The drop target was highlighted only while the drag went on: the dragged node is
    // the current one again, for the panel, the tree and the commands alike.
    selectNode(dragged);
}

// The key acts only when the current role's search field is "Link". A Link without a parent, or
// any Link in the sample project, is left without a message.
void frmTree::DeleteKey()
{
    if (state.searchField != QLatin1String("Link")) {
        app::msgBox(QStringLiteral("You can only delete Links using the Delete Key. Go to the data menu to delete a "
                                   "Note. Headings and SubHeadings can be deleted in Outline View."),
                    app::kAppTitle);
        return;
    }
    QTreeWidgetItem* link = TreeView1->currentItem();
    if (!link || !link->parent() || db::programState().bQuickStart)
        return;
    if (app::msgBox(QStringLiteral("Are you sure want to delete this link?"), app::kAppTitle, QMessageBox::NoIcon,
                    QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The Link runs from the parent Sub-Heading's text to the Link node's text.
    const QString from = link->parent()->text(0);
    const QString to = link->text(0);
    nodes::DeleteShownLink(*TreeView1, from, to);
}

// The order of checks matters here. First the Delete key, then moves that would replace kept
// search results, then any key during an edit. Mouse events on the tree viewport come next, and
// last the note panel's events.
bool frmTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress && !state.editMode
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        DeleteKey();
        return true;
    }
    if (watched == TreeView1 && event->type() == QEvent::KeyPress && !state.editMode && showingSearchResults()
        && controls::KeyedTree::movesCurrent(*static_cast<QKeyEvent*>(event)) && !AskClearSearchResults())
        return true; // kept results keep the panel as it is, as for a click
    if (watched == TreeView1 && event->type() == QEvent::KeyPress && state.editMode) {
        // Keys would move the selection away from the Note being edited, as a click would.
        treeMouseDown();
        // The key is swallowed only if the edit is still open. After a cancel it goes through to
        // the tree.
        return state.editMode;
    }
    if (watched == TreeView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                QTreeWidgetItem* pressed = TreeView1->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                // A press on empty space keeps the current item as the selected node.
                state.selectedNode = pressed ? pressed : TreeView1->currentItem();
            }
            // Kept results keep the panel as it is: the click goes no further.
            if (showingSearchResults() && !AskClearSearchResults())
                return true;
            treeMouseDown();
            if (state.editMode)
                return true; // the tree stands still while a Note is edited
        } else if (event->type() == QEvent::MouseButtonRelease && !state.editMode
                   && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            mainWindow().menu(app::menu::mnuData)->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
    } else if (watched == txtNote || watched == txtNote->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // While Save is enabled an edit is open, so the double-click only beeps and reaches
            // the panel.
            if (item(app::menu::mnuSave)->isEnabled()) {
                QApplication::beep();
                return false;
            }
            // A copy of the Note in a window of its own.
            if (!state.editMode && !txtNote->toPlainText().isEmpty()) {
                FileNew(*this);
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                mainWindow()
                    .menu(app::menu::mnuEdit)
                    ->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            break;
        // The text edit's built-in context menu is swallowed. The right-button release above shows
        // the Edit menu instead.
        case QEvent::ContextMenu: return true;
        // The Edit menu is visible only while the note panel has focus.
        case QEvent::FocusIn: item(app::menu::mnuEdit)->setVisible(true); break;
        case QEvent::FocusOut: item(app::menu::mnuEdit)->setVisible(false); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmTree::treeMouseDown()
{
    // Returns at once when no edit is open.
    if (!item(app::menu::mnuSave)->isEnabled())
        return;
    // An edit begun and left untouched ends without a question.
    if (!EditChanged(*this)) {
        CancelEdit(*this);
        return;
    }
    // A "No" leaves the edit open, and the callers then swallow the click or key.
    if (app::msgBox(QStringLiteral("You have not saved your edits. Do you want to cancel the edits?"), {},
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        CancelEdit(*this);
}

void frmTree::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time this window becomes active, its toolbars and drag hint come back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        mainWindow().npToolbar()->show();
        mainWindow().picEditToolBar()->show();
        setPanel(4, QStringLiteral("Drag a SubH to another SubH to create a link."));
    }
}

void frmTree::closeEvent(QCloseEvent* event)
{
    // The question is skipped after a failed load, since no edit can exist.
    if (!state.loadFailed && EditChanged(*this)) {
        if (app::msgBox(QStringLiteral("You have not saved your edits. Do you still want to close Database View?"),
                        app::kAppTitle, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::No) {
            event->ignore();
            return;
        }
    }
    // The project's other windows must close first. Closing is refused if any of them refused.
    if (!app::CloseProjectWindows()) {
        event->ignore(); // a window kept its pending edit
        return;
    }
    if (!state.loadFailed && state.editMode)
        CancelEdit(*this);
    // Called only after every check has passed, so a refused close leaves the project open.
    unload();
    event->accept();
}

void frmTree::unload()
{
    // Runs its teardown once, however many times it is called.
    if (unloaded_)
        return;
    unloaded_ = true;
    // Nothing is torn down after a failed load, or once the main window is gone.
    if (state.loadFailed || !app::MDIForm1::instance())
        return;
    app::MDIForm1& main = mainWindow();
    main.picEditToolBar()->clear();
    main.picEditToolBar()->hide();
    // The project database is closed before the main window shows that no project is open.
    db::programState().dbProject.close();
    main.ShowNoProject();
}

} // namespace tree
