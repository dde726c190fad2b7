/*
 * Checks the Outline View, frmOutline, on a project init rebuilds for each test: Headings Alpha,
 * Beta and an Empty one, three Sub-Headings, and two Links, A one > B one and B one > A two. Tests
 * open the view through open(), find nodes by their shown text through node(), which tells a Link
 * node from a Sub-Heading of the same name by its picture, and drive the view's handlers, menu
 * actions, real key presses and mouse drags. Each result is checked in the Notes and Links tables
 * read back through rows(), in the rebuilt tree, and in the session's dialog log, sounds and
 * status bars. Several tests also use the shared undo history: one change is one step, and undo or
 * redo rebuilds the outline.
 */
#include "app/history.h"
#include "app/mdiform1.h"
#include "db/programstate.h"
#include "eventspy.h"
#include "fixtures.h"
#include "guisession.h"
#include "nodes/filltree.h"
#include "outline/frmoutline.h"
#include "outline/outlineview.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using outline::frmOutline;

class TestOutline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Writes the project but does not open it; tests that need more data add it before calling
    // open().
    void init();
    void cleanup();
    void newProject_showsOnlyItsTitleAndWritesTheTitleRow();
    void opening_countsNothing();
    void menuStates_byNodeKind_data();
    void menuStates_byNodeKind();
    void newHeading_andSubHeading_refuseDuplicates();
    void undo_keepsTheOpenHeadingsAndTheCurrentNode();
    void rename_data();
    void rename();
    void delete_refusalsAndKinds();
    void drops();
    void renamedNode_takesTheKeyOfItsNewName();
    void newHeading_showsNoChild();
    void closeOutlineAndOpenDatabase_keepsOrComesBack();
    void oneMenuBar_theActiveViewsMenus();
    void contextMenu_fromTheKeyboard();
    void printScreen_andSwitchToTreeView();
    void selectingAnotherNode_afterACancelledEdit_renamesNothing();
    void ownOrder_movesByKeysAndAltDrag_andUndoes();
    void draggingWithTheMouse_linksTwoSubHeadings();
    void moveToHeading_fromTheMenu_data();
    void moveToHeading_fromTheMenu();

private:
    // Records the project path and opens the view; view_ is null when opening fails, so
    // QVERIFY(open()) stops the test there.
    frmOutline* open();
    // B one is both a Sub-Heading and a Link node under A one and A two, so the link flag picks
    // which one is returned.
    QTreeWidgetItem* node(const QString& text, bool link = false);
    // Calls the click handler only; tests that need the widget's current item as well set it
    // themselves.
    void click(const QString& text, bool link = false) { view_->TreeViewOutline_NodeClick(node(text, link)); }
    // Runs a query through a new connection; fixtures::rows joins each row's columns with |.
    QStringList rows(const QString& sql) { return fixtures::rows(fixtures::open(path_), sql); }

    std::unique_ptr<GuiSession> gui_;
    QString path_;
    // Set by open(); null until then.
    frmOutline* view_ = nullptr;
};

void TestOutline::init()
{
    gui_ = std::make_unique<GuiSession>();
    path_ = fixtures::newProject(gui_->dir.path());
    const jet::Database d = fixtures::open(path_);
    fixtures::addTitleRow(d, QStringLiteral("Outline \"test\""));
    fixtures::addNote(d, QStringLiteral("Alpha"), QStringLiteral("A one"), QStringLiteral("text"));
    fixtures::addNote(d, QStringLiteral("Alpha"), QStringLiteral("A two"));
    fixtures::addNote(d, QStringLiteral("Beta"), QStringLiteral("B one"));
    // A Heading row with no Key: a Heading without Sub-Headings.
    fixtures::addNote(d, QStringLiteral("Empty"), QVariant());
    // Two Links through B one: it shows as a Link node under A one and A two, and they show under
    // it.
    fixtures::addLink(d, QStringLiteral("A one"), QStringLiteral("B one"));
    fixtures::addLink(d, QStringLiteral("B one"), QStringLiteral("A two"));
}

void TestOutline::cleanup() { gui_.reset(); }

frmOutline* TestOutline::open()
{
    // The path is recorded before the view opens, which opens the project just named.
    db::programState().setProjectPath(path_);
    view_ = outline::OpenOutlineView() ? frmOutline::instance() : nullptr;
    return view_;
}

QTreeWidgetItem* TestOutline::node(const QString& text, bool link)
{
    // Called before each search so nodes under closed Headings are there to find.
    controls::KeyedTree::readAllUnder(view_->TreeViewOutline->topLevelItem(0));
    for (QTreeWidgetItem* item : view_->TreeViewOutline->findItems(text, Qt::MatchExactly | Qt::MatchRecursive)) {
        const int image = controls::KeyedTree::imageOf(item);
        // Images 7 and 8 mark Link nodes; a Sub-Heading match must have neither.
        if (link == (image == 7 || image == 8))
            return item;
    }
    // No node of that text and kind.
    return nullptr;
}

// The outline is built with " Loading ... please wait " standing: no counts, no progress bar.
void TestOutline::opening_countsNothing()
{
    const jet::Database d = fixtures::open(path_);
    // 3000 more Sub-Headings under a Heading Big, from a recursive query, so a slow build would
    // have time to show counts or the bar.
    d.execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                             "SELECT i + 1 FROM n WHERE i < 3000) SELECT 'Big', 'Sub ' || i FROM n"));
    gui_->main.show();
    int barShown = 0;
    // Counts every Show event of the main window's progress bar while the view opens and Big is
    // expanded.
    EventSpy spy(gui_->main.progressBar1(), QEvent::Show, [&barShown] { ++barShown; });
    QVERIFY(open());
    node(QStringLiteral("Big"))->setExpanded(true);
    QCOMPARE(barShown, 0);
    // The view's own status text replaces the loading text once it is built.
    QCOMPARE(gui_->main.statusBar1()->panelText(1), QStringLiteral("Edit Headings or Sub-Headings "));
}

void TestOutline::newProject_showsOnlyItsTitleAndWritesTheTitleRow()
{
    // A second file with no title row yet; the view writes it.
    path_ = fixtures::newProject(gui_->dir.path(), QStringLiteral("new.tdb"));
    db::ProgramState& s = db::programState();
    s.setProjectPath(path_); // the new-project dialog records the path first
    // The flags as the new-project dialog leaves them.
    s.bNewProject = true;
    s.stDBTitle = QStringLiteral("Fresh <start>");
    QVERIFY(open());
    QCOMPARE(view_->windowTitle(), QStringLiteral("Outline View of Fresh <start>"));
    QCOMPARE(view_->TreeViewOutline->topLevelItemCount(), 1);
    // The title node alone, under the key HandSubH.
    QCOMPARE(controls::KeyedTree::keyOf(view_->TreeViewOutline->topLevelItem(0)), QStringLiteral("HandSubH"));
    QCOMPARE(view_->TreeViewOutline->topLevelItem(0)->childCount(), 0);
    // Exactly one row: TitleID 1 and the title as given.
    QCOMPARE(rows(QStringLiteral("SELECT TitleID, Title FROM tblThesaro")),
             QStringList{QStringLiteral("1|Fresh <start>")});

    // The first Heading goes under the root.
    view_->TreeViewOutline_NodeClick(view_->TreeViewOutline->topLevelItem(0));
    // The queued answer is taken by the name prompt the command shows.
    gui_->dialogs.answers << QStringLiteral("First Heading");
    view_->mnuNewH_Click();
    QCOMPARE(view_->TreeViewOutline->topLevelItem(0)->child(0)->text(0), QStringLiteral("First Heading"));
    // A new Heading is a Notes row with a NULL Key, shown as <null> by fixtures::rows.
    QCOMPARE(rows(QStringLiteral("SELECT Slot, \"Key\" FROM Notes")),
             QStringList{QStringLiteral("First Heading|<null>")});
}

void TestOutline::menuStates_byNodeKind_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("enabled"); // of New Heading, New Sub-Heading, Delete; then title shown
    // Root: New Heading and the title command only.
    QTest::newRow("root") << "Outline \"test\"" << false << "Top"
                          << "1001";
    // Heading: New Sub-Heading and Delete.
    QTest::newRow("Heading") << "Alpha" << false << "Slot"
                             << "0110";
    // Sub-Heading: Delete only.
    QTest::newRow("Sub-Heading") << "A two" << false << "Key"
                                 << "0010";
    // The Link node B one, not the Sub-Heading, allows only Delete, like a Sub-Heading.
    QTest::newRow("Link") << "B one" << true << "Link"
                          << "0010";
}

void TestOutline::menuStates_byNodeKind()
{
    QFETCH(QString, node);
    QFETCH(bool, link);
    QFETCH(QString, nodeType);
    QFETCH(QString, enabled);
    QVERIFY(open());
    click(node, link);
    // NodeType names the kind as the view sees it.
    QCOMPARE(view_->NodeType, nodeType);
    // Flag i of the enabled string, in the order the data lists them.
    const auto on = [&](int i) { return enabled[i] == QLatin1Char('1'); };
    QCOMPARE(view_->menuItem(QStringLiteral("mnuNewH"))->isEnabled(), on(0));
    QCOMPARE(view_->menuItem(QStringLiteral("mnuNewSubH"))->isEnabled(), on(1));
    QCOMPARE(view_->menuItem(QStringLiteral("mnuDelete"))->isEnabled(), on(2));
    // The title command and its separator are shown or hidden together.
    QCOMPARE(view_->menuItem(QStringLiteral("mnuChangeDBTitle"))->isVisible(), on(3));
    QCOMPARE(view_->menuItem(QStringLiteral("sep2"))->isVisible(), on(3));
}

void TestOutline::newHeading_andSubHeading_refuseDuplicates()
{
    QVERIFY(open());
    click(QStringLiteral("Outline \"test\""));
    // ALPHA differs from Alpha only in letter case and is refused.
    gui_->dialogs.answers << QStringLiteral("ALPHA");
    view_->mnuNewH_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Data Entry Error. You have entered a duplicate Heading. "));
    // Still the four rows init wrote.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringList{QStringLiteral("4")});

    click(QStringLiteral("Beta"));
    const int children = node(QStringLiteral("Beta"))->childCount();
    gui_->dialogs.answers << QStringLiteral("a ONE"); // used under Alpha
    view_->mnuNewSubH_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading. "));
    // Beta gains no child.
    QCOMPARE(node(QStringLiteral("Beta"))->childCount(), children);

    // Quotes, angle brackets and an ampersand are kept as typed, in the tree and in the row.
    gui_->dialogs.answers << QStringLiteral("B \"two\" <&>");
    view_->mnuNewSubH_Click();
    QVERIFY(node(QStringLiteral("B \"two\" <&>")));
    QCOMPARE(rows(QStringLiteral("SELECT Slot FROM Notes WHERE \"Key\" = 'B \"two\" <&>'")),
             QStringList{QStringLiteral("Beta")});

    gui_->dialogs.answers << QVariant(); // cancelled: nothing
    view_->mnuNewSubH_Click();
    // Five: only the one accepted Sub-Heading was added.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringList{QStringLiteral("5")});
}

// Undo and Redo build the outline again where the writer was: the Headings open stay
// open, the node chosen stays chosen.
void TestOutline::undo_keepsTheOpenHeadingsAndTheCurrentNode()
{
    QVERIFY(open());
    click(QStringLiteral("Outline \"test\""));
    // A new Heading gives the history one step to undo.
    gui_->dialogs.answers << QStringLiteral("Gamma");
    view_->mnuNewH_Click();
    QTreeWidgetItem* alpha = node(QStringLiteral("Alpha"));
    // Alpha opened and A two made current, both in the widget and through the click handler.
    view_->TreeViewOutline->expandItem(alpha);
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("A two")));
    click(QStringLiteral("A two"));
    // Undo rebuilds the outline without Gamma.
    app::History::instance().undo();
    QVERIFY(!node(QStringLiteral("Gamma")));
    QVERIFY(node(QStringLiteral("Alpha"))->isExpanded());
    QCOMPARE(view_->TreeViewOutline->currentItem()->text(0), QStringLiteral("A two"));
    // CurrentNode, which the commands act on, points at the restored item too.
    QCOMPARE(view_->CurrentNode, view_->TreeViewOutline->currentItem());
    app::History::instance().redo();
    QVERIFY(node(QStringLiteral("Gamma")));
    QVERIFY(node(QStringLiteral("Alpha"))->isExpanded());
    QCOMPARE(view_->TreeViewOutline->currentItem()->text(0), QStringLiteral("A two"));
}

void TestOutline::rename_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("check");    // a query
    QTest::addColumn<QStringList>("rows"); // its result
    QTest::addColumn<bool>("refreshed");
    // Renaming a Heading renames the Slot of both of its rows.
    QTest::newRow("Heading: every row") << "Alpha"
                                        << "Alpha \"renamed\""
                                        << "SELECT COUNT(*) FROM Notes WHERE Slot = 'Alpha \"renamed\"'"
                                        << QStringList{"2"} << false;
    // Ordered by NoteID, A deux keeps A two's place.
    QTest::newRow("Sub-Heading without Links: one row")
        << "A two"
        << "A deux"
        << "SELECT \"Key\" FROM Notes WHERE Slot = 'Alpha' ORDER BY NoteID" << QStringList{"A one", "A deux"} << true;
    // B one stands at the KeyTo end of one Link and the KeyFrom end of the other; both change.
    QTest::newRow("Sub-Heading with Links: both ends") << "B one"
                                                       << "B uno"
                                                       << "SELECT KeyFrom || '>' || KeyTo FROM Links ORDER BY rowid"
                                                       << QStringList{"A one>B uno", "B uno>A two"} << true;
    // b ONE matches B one ignoring case, so the name is taken and the rows stay.
    QTest::newRow("taken Sub-Heading: refused")
        << "A two"
        << "b ONE"
        << "SELECT \"Key\" FROM Notes WHERE Slot = 'Alpha' ORDER BY NoteID" << QStringList{"A one", "A two"} << false;
}

void TestOutline::rename()
{
    QFETCH(QString, node);
    QFETCH(QString, newText);
    QFETCH(QString, check);
    QFETCH(QStringList, rows);
    QFETCH(bool, refreshed);
    QVERIFY(open());
    click(node);
    // this-> is needed because the fetched string node hides the member function.
    QTreeWidgetItem* item = this->node(node);
    // BeginRename then setText stand for the label editor's start and finish; the rows are checked
    // right after, so setting the text is what commits.
    view_->BeginRename(item);
    item->setText(0, newText); // as the label editor leaves it
    QCOMPARE(this->rows(check), rows);
    // No edit is left pending, after a commit or a refusal.
    QVERIFY(!view_->EditPending);
    const QString refresh = QStringLiteral("As this Note is linked to other notes, the data tree will be refreshed. ");
    // "A two" is linked from "B one", so renaming it refreshes too.
    QCOMPARE(gui_->dialogs.texts().contains(refresh), refreshed);
    // Refused: the item shows its old name again.
    if (newText == QLatin1String("b ONE"))
        QCOMPARE(this->node(QStringLiteral("A two"))->text(0), QStringLiteral("A two"));
    else
        QVERIFY(this->node(newText));
    // The status bars name the node as it is now called.
    for (const QString& text : {gui_->main.statusBar1()->panelText(4), gui_->main.statusBar2()->panelText(2)})
        QVERIFY2(!text.endsWith(QStringLiteral(": ") + node) || newText.compare(node, Qt::CaseInsensitive) == 0,
                 qPrintable(text));
    if (newText == QLatin1String("b ONE"))
        return; // refused: nothing to take back
    // Ctrl+Z takes the rename back, rows and outline; Ctrl+Y makes it again.
    QCOMPARE(app::History::instance().stack()->count(), 1);
    // Shortcuts need the main window active and focus in the tree.
    gui_->main.show();
    gui_->main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&gui_->main));
    view_->TreeViewOutline->setFocus();
    QTest::keyClick(view_->TreeViewOutline, Qt::Key_Z, Qt::ControlModifier);
    // Undo restores both the rows and the old node.
    QVERIFY(this->rows(check) != rows);
    QVERIFY(this->node(node));
    QTest::keyClick(view_->TreeViewOutline, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(this->rows(check), rows);
    QVERIFY(this->node(newText));
}

void TestOutline::delete_refusalsAndKinds()
{
    QVERIFY(open());
    // Alpha still has Sub-Headings, so it is refused.
    click(QStringLiteral("Alpha"));
    view_->mnuDelete_Click();
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You must delete all subordinate entries before deleting this entry."));

    // A Link goes, in whichever direction it is stored; the other Links stay. (A Link
    // node loads the Links beyond it when clicked: B one → A two has none but the way back.)
    QTreeWidgetItem* link = node(QStringLiteral("B one"))->child(1);
    QCOMPARE(link->text(0), QStringLiteral("A two"));
    view_->TreeViewOutline_NodeClick(link);
    // No leaves both Links stored.
    gui_->dialogs.answers << int(QMessageBox::No);
    view_->mnuDelete_Click();
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Links")), QStringList{QStringLiteral("2")});
    view_->TreeViewOutline_NodeClick(link);
    gui_->dialogs.answers << int(QMessageBox::Yes);
    view_->mnuDelete_Click();
    // Yes removes B one > A two only; A one > B one stays.
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Are you sure want to delete this Link?"));
    QCOMPARE(rows(QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links")),
             QStringList{QStringLiteral("A one>B one")});

    // A Sub-Heading without Links goes with its Note (the Link shown under it from the
    // other side is gone once the outline is filled again).
    view_->menuItem(QStringLiteral("mnuRefreshOutline"))->trigger();
    click(QStringLiteral("A two"));
    gui_->dialogs.answers << int(QMessageBox::Yes);
    view_->mnuDelete_Click();
    // The node and its Note row both go.
    QVERIFY(!node(QStringLiteral("A two")));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("0")});

    // A Heading without Sub-Headings goes.
    click(QStringLiteral("Empty"));
    gui_->dialogs.answers << int(QMessageBox::Yes);
    view_->mnuDelete_Click();
    QVERIFY(!node(QStringLiteral("Empty")));
    // Empty's only row, the one with no Key, is removed.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Notes WHERE Slot = 'Empty'")), QStringList{QStringLiteral("0")});
}

void TestOutline::newHeading_showsNoChild()
{
    QVERIFY(open());
    // Two answers queued: the first names the Heading, the second its Sub-Heading.
    gui_->dialogs.answers << QStringLiteral("Delta") << QStringLiteral("D one");
    view_->mnuNewH_Click();
    click(QStringLiteral("Delta"));
    view_->mnuNewSubH_Click();
    // One child, made straight away.
    QCOMPARE(node(QStringLiteral("Delta"))->childCount(), 1);
    // Filled again from the tables: Delta's two rows must give one child and Empty's keyless row
    // none.
    view_->RefreshOutlineTree();
    for (const QString& heading : {QStringLiteral("Delta"), QStringLiteral("Empty")}) {
        click(heading);
        QStringList children;
        for (int i = 0; i < node(heading)->childCount(); ++i)
            children << node(heading)->child(i)->text(0);
        QCOMPARE(children, heading == QLatin1String("Delta") ? QStringList{QStringLiteral("D one")} : QStringList());
    }
}

void TestOutline::closeOutlineAndOpenDatabase_keepsOrComesBack()
{
    // The object names of the widgets in the main window's MDI subwindows.
    const auto views = [this] {
        QStringList names;
        for (QMdiSubWindow* sub : gui_->main.mdiArea()->subWindowList())
            names << sub->widget()->objectName();
        return names;
    };
    // A label edit kept: nothing closes, nothing opens.
    QVERIFY(open());
    // Stands for a label edit still open.
    view_->EditPending = true;
    gui_->dialogs.answers << int(QMessageBox::No);
    view_->menuItem(QStringLiteral("mnuOpenDB"))->trigger();
    // The command is posted, so posted events are run before the checks.
    QCoreApplication::sendPostedEvents(); // the command runs once the menu is done
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You have not saved your edits. Do you still want to close Outline View?"));
    // The outline is still the only view.
    QCOMPARE(views(), QStringList{QStringLiteral("frmOutline")});
    view_->EditPending = false;
    // Edit cleared and the project closed; DeferredDelete events run so the closed view is gone
    // before the next open.
    gui_->main.menuItem(QStringLiteral("mnuCloseDB"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A project with no Heading yet: the Tree View says so and the outline is back.
    path_ = fixtures::newProject(gui_->dir.path(), QStringLiteral("bare.tdb"));
    // A project with a title row and no Notes.
    fixtures::addTitleRow(fixtures::open(path_), QStringLiteral("Bare"));
    QVERIFY(open());
    view_->menuItem(QStringLiteral("mnuOpenDB"))->trigger();
    // The first flush runs the posted command, the second the deletions it leaves.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("As you have not created any Headings or SubHeadings for this Project in "
                            "Outline View, Database View is not available."));
    // The outline is back, fully loaded, and the menus are those of an open project: Close on, New
    // off.
    QCOMPARE(views(), QStringList{QStringLiteral("frmOutline")});
    QVERIFY(frmOutline::instance());
    QVERIFY(gui_->main.statusBar1()->panelText(1) != QStringLiteral(" Loading ... please wait "));
    QVERIFY(gui_->main.menuItem(QStringLiteral("mnuCloseDB"))->isEnabled());
    QVERIFY(!gui_->main.menuItem(QStringLiteral("mnuNewDB"))->isEnabled());
}

void TestOutline::oneMenuBar_theActiveViewsMenus()
{
    // The titles of the main window's menu bar, in order.
    const auto bar = [this] {
        QStringList titles;
        for (QAction* a : gui_->main.menuBar()->actions())
            titles << a->text();
        return titles;
    };
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowActive(&gui_->main));
    // The main window's own titles before any view is open.
    const QStringList own = bar();
    QVERIFY(open());
    // The outline's menu joins the main window's bar between File and Help.
    QCOMPARE(bar(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Outline"), QStringLiteral("&Help")}));
    // The view has no menu bar of its own.
    QVERIFY(!view_->findChild<QMenuBar*>());
    view_->menuItem(QStringLiteral("mnuClose"))->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing the view restores the main window's own titles.
    QCOMPARE(bar(), own);
    QVERIFY(gui_->main.mdiArea()->subWindowList().isEmpty()); // no empty window stays behind
}

void TestOutline::contextMenu_fromTheKeyboard()
{
    QVERIFY(open());
    // F2 renames the chosen node here; it turns the Tree View's split elsewhere.
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowActive(&gui_->main));
    click(QStringLiteral("A two"));
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("A two")));
    view_->TreeViewOutline->setFocus();
    // F2 in the tree starts the label editor on the current node.
    QTest::keyClick(view_->TreeViewOutline, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Focus is now in a line edit inside the tree, holding the node's name.
    QVERIFY(editor && view_->TreeViewOutline->isAncestorOf(editor));
    QCOMPARE(editor->text(), QStringLiteral("A two"));
    // Escape gives the edit up.
    QTest::keyClick(editor, Qt::Key_Escape);

    click(QStringLiteral("A one"));
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("A one")));
    // A context menu event with the Keyboard reason at (1, 1), as the menu key sends.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              view_->TreeViewOutline->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(view_->TreeViewOutline, &menuKey);
    auto* menu = view_->findChild<QMenu*>(QStringLiteral("mnuOutline"));
    // QTRY waits for the menu to show.
    QTRY_VERIFY(menu->isVisible());
    QStringList commands;
    // Separators are skipped; object names are taken in menu order.
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator())
            commands << a->objectName();
    }
    QCOMPARE(commands,
             (QStringList{QStringLiteral("mnuNewH"), QStringLiteral("mnuNewSubH"), QStringLiteral("mnuDelete"),
                          QStringLiteral("mnuOwnOrder"), QStringLiteral("mnuMoveUp"), QStringLiteral("mnuMoveDown"),
                          QStringLiteral("mnuMoveToHeading"), QStringLiteral("mnuUndo"), QStringLiteral("mnuRedo"),
                          QStringLiteral("mnuChangeDBTitle"), QStringLiteral("mnuRefreshOutline")}));
    menu->hide();
}

void TestOutline::drops()
{
    QVERIFY(open());
    // The Links before any drop, in stored order.
    const QStringList before = rows(QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links ORDER BY rowid"));
    view_->DropOn(node(QStringLiteral("A two")), node(QStringLiteral("A two")));           // onto itself
    view_->DropOn(node(QStringLiteral("A two")), node(QStringLiteral("Beta")));            // onto a Heading
    view_->DropOn(node(QStringLiteral("A two")), view_->TreeViewOutline->topLevelItem(0)); // onto the root
    view_->DropOn(node(QStringLiteral("Alpha")), node(QStringLiteral("A two")));           // a Heading dragged
    // None of the four refused drops wrote a row or played a sound.
    QCOMPARE(rows(QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links ORDER BY rowid")), before);
    QVERIFY(gui_->desktop.sounds.isEmpty());

    // A two onto A one: a row stored from the dragged node to the target, appended last.
    view_->DropOn(node(QStringLiteral("A two")), node(QStringLiteral("A one")));
    QCOMPARE(rows(QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links ORDER BY rowid")),
             before + QStringList{QStringLiteral("A two>A one")});
    // Each end gets the new Link node as its last child.
    QCOMPARE(node(QStringLiteral("A two"))->child(node(QStringLiteral("A two"))->childCount() - 1)->text(0),
             QStringLiteral("A one"));
    QCOMPARE(node(QStringLiteral("A one"))->child(node(QStringLiteral("A one"))->childCount() - 1)->text(0),
             QStringLiteral("A two"));
    // One sound, the link file.
    QCOMPARE(gui_->desktop.sounds.size(), 1);
    QVERIFY(gui_->desktop.sounds.first().endsWith(QLatin1String("/link.wav")));

    // A one's children before the repeat.
    const int links = node(QStringLiteral("A one"))->childCount();
    // The same drop again is refused.
    view_->DropOn(node(QStringLiteral("A two")), node(QStringLiteral("A one")));
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading."));
    // The way back is the same Link, in any letter case.
    gui_->dialogs.shown.clear();
    view_->DropOn(node(QStringLiteral("A one")), node(QStringLiteral("A two")));
    QCOMPARE(gui_->dialogs.texts(),
             QStringList{QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading.")});
    // No row with the ends swapped in another letter case was written.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Links WHERE KeyFrom = 'a one' AND KeyTo = 'A TWO'")),
             QStringList{QStringLiteral("0")});
    // Three rows: the two from init and A two > A one.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Links")), QStringList{QString::number(before.size() + 1)});
    // A one gains no child.
    QCOMPARE(node(QStringLiteral("A one"))->childCount(), links);
}

void TestOutline::renamedNode_takesTheKeyOfItsNewName()
{
    // B two has no Links, so neither rename below asks for a refresh.
    fixtures::addNote(fixtures::open(path_), QStringLiteral("Beta"), QStringLiteral("B two")); // no Links
    QVERIFY(open());
    // The same start-then-set-text steps as rename(), returning the item.
    const auto rename = [this](const QString& from, const QString& to) {
        QTreeWidgetItem* item = node(from);
        click(from);
        view_->BeginRename(item);
        item->setText(0, to);
        return item;
    };
    QTreeWidgetItem* heading = rename(QStringLiteral("Beta"), QStringLiteral("Béta"));
    QTreeWidgetItem* sub = rename(QStringLiteral("B two"), QStringLiteral("B deux"));
    QVERIFY(gui_->dialogs.texts().isEmpty()); // neither was refreshed
    // Keys built from the new names find the same item objects, not new ones.
    QCOMPARE(view_->TreeViewOutline->findNode(nodes::HeadingKey(QStringLiteral("Béta"))), heading);
    QCOMPARE(view_->TreeViewOutline->findNode(nodes::SubHeadingKey(QStringLiteral("B deux"))), sub);
    // The old key finds nothing.
    QVERIFY(!view_->TreeViewOutline->findNode(nodes::SubHeadingKey(QStringLiteral("B two"))));
    // A Link made now shows under the renamed Sub-Heading at once.
    view_->DropOn(node(QStringLiteral("A one")), sub);
    // One Link node, shown without a refresh.
    QCOMPARE(sub->childCount(), 1);
    QCOMPARE(sub->child(0)->text(0), QStringLiteral("A one"));
}

void TestOutline::printScreen_andSwitchToTreeView()
{
    QVERIFY(open());
    // Prints to printed.pdf in the session folder; only a nonempty file is checked.
    view_->mnuPrintScreen_Click();
    QVERIFY(QFileInfo(gui_->dir.filePath(QStringLiteral("printed.pdf"))).size() > 0);
    view_->menuItem(QStringLiteral("mnuPrintOutlineText"))->trigger(); // the file dialog is cancelled
    // The cancelled file dialog is logged by its title.
    QCOMPARE(gui_->dialogs.last().title, QStringLiteral("Print Outline to File"));
    // Activation speaks in the note bar.
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowActive(&gui_->main));
    QVERIFY(view_->isActiveWindow());
    // An ActivationChange event sent to the view, as the window system sends one.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(view_, &activation);
    QCOMPARE(gui_->main.statusBar2()->panelText(1), QStringLiteral("Dbl-click to open Outline"));
    QCOMPARE(gui_->main.statusBar2()->panelText(2), QStringLiteral("Create or edit your outline."));

    // Open Database from the outline closes it and opens the Tree View.
    view_->menuItem(QStringLiteral("mnuOpenDB"))->trigger();
    // QTRY waits for the outline to go.
    QTRY_VERIFY(!frmOutline::instance());
    QVERIFY(tree::frmTree::instance());
    // The Tree View's title ends in the project's title.
    QVERIFY(tree::frmTree::instance()->windowTitle().startsWith(QLatin1String("Thesaro View of Outline \"test\"")));
}

void TestOutline::selectingAnotherNode_afterACancelledEdit_renamesNothing()
{
    QVERIFY(open());
    // The Notes rows before the edit, by NoteID.
    const QStringList before = rows(QStringLiteral("SELECT Slot, \"Key\" FROM Notes ORDER BY NoteID"));
    click(QStringLiteral("Alpha"));
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("Alpha")));
    view_->BeginRename(node(QStringLiteral("Alpha")));                    // the edit is then given up
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("Beta"))); // changes both nodes' pictures
    click(QStringLiteral("Beta"));
    // Choosing Beta after the given-up edit left every row as it was.
    QCOMPARE(rows(QStringLiteral("SELECT Slot, \"Key\" FROM Notes ORDER BY NoteID")), before);
}

void TestOutline::draggingWithTheMouse_linksTwoSubHeadings()
{
    QVERIFY(open());
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    // Expanded so both items have on-screen rectangles.
    view_->TreeViewOutline->expandAll();
    QTreeWidgetItem* from = node(QStringLiteral("A two"));
    QTreeWidgetItem* to = node(QStringLiteral("Empty")); // a Heading: no Link
    QWidget* viewport = view_->TreeViewOutline->viewport();
    // Press, a move sent by hand with the left button held, then release: a drag the tree sees.
    const auto drag = [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const QPoint start = view_->TreeViewOutline->visualItemRect(a).center();
        const QPoint end = view_->TreeViewOutline->visualItemRect(b).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    };
    drag(from, to);
    // Still the two Links from init.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Links")), QStringList{QStringLiteral("2")});
    drag(from, node(QStringLiteral("A one")));
    // Stored from the dragged node, A two, to A one, with one sound.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Links WHERE KeyFrom = 'A two' AND KeyTo = 'A one'")),
             QStringList{QStringLiteral("1")});
    QCOMPARE(gui_->desktop.sounds.size(), 1);

    // The node the commands act on is the one shown selected, after a drag as after keys.
    QCOMPARE(view_->CurrentNode, view_->TreeViewOutline->currentItem());
    // Changing the current item alone moves CurrentNode, with no click handler called.
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("Beta")));
    QCOMPARE(view_->CurrentNode, node(QStringLiteral("Beta")));
}

// The writer's order: switched on from the Outline menu, Headings moved with Alt+Down,
// a Sub-Heading moved under another Heading by an Alt-drag, each step undone.
void TestOutline::ownOrder_movesByKeysAndAltDrag_andUndoes()
{
    QVERIFY(open());
    gui_->main.show();
    gui_->main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&gui_->main));
    const auto headings = [this] {
        QStringList names;
        QTreeWidgetItem* title = view_->TreeViewOutline->topLevelItem(0);
        for (int i = 0; i < title->childCount(); ++i)
            names << title->child(i)->text(0);
        return names;
    };
    // Alphabetical before own order is on.
    QCOMPARE(headings(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Empty")}));
    // Move Up is off until own order is on.
    QVERIFY(!view_->menuItem(QStringLiteral("mnuMoveUp"))->isEnabled());
    view_->menuItem(QStringLiteral("mnuOwnOrder"))->trigger();
    QVERIFY(view_->ownOrder());
    QVERIFY(view_->menuItem(QStringLiteral("mnuOwnOrder"))->isChecked());

    click(QStringLiteral("Alpha"));
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("Alpha")));
    view_->TreeViewOutline->setFocus();
    // Alt+Down moves Alpha one place down.
    QTest::keyClick(view_->TreeViewOutline, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(headings(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Empty")}));
    view_->RefreshOutlineTree(); // as the project now lists them
    QCOMPARE(headings(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Empty")}));

    // "A two" under "Beta", after "B one"; its Note goes with it, its Link stays.
    view_->MoveSubHeadingTo(node(QStringLiteral("A two")), node(QStringLiteral("B one")));
    QCOMPARE(rows(QStringLiteral("SELECT Slot FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Beta")});
    QCOMPARE(node(QStringLiteral("A two"))->parent()->text(0), QStringLiteral("Beta"));
    // Index 1: right after B one.
    QCOMPARE(node(QStringLiteral("Beta"))->indexOfChild(node(QStringLiteral("A two"))), 1);
    // The Link B one > A two is still stored.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Links WHERE KeyTo = 'A two'")),
             QStringList{QStringLiteral("1")});

    // The first Ctrl+Z undoes the last step, the move of A two.
    QTest::keyClick(view_->TreeViewOutline, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(node(QStringLiteral("A two"))->parent()->text(0), QStringLiteral("Alpha"));
    // The second undoes the Heading move.
    QTest::keyClick(view_->TreeViewOutline, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(headings(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Empty")}));

    // Ctrl+Y redoes the Heading move only.
    QTest::keyClick(view_->TreeViewOutline, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(headings(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Empty")}));

    // Off: by text again, the places kept for later.
    view_->menuItem(QStringLiteral("mnuOwnOrder"))->trigger();
    // Off: Headings by name again.
    QVERIFY(!view_->ownOrder());
    QCOMPARE(headings(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Empty")}));
    // On again: the stored order Beta, Alpha comes back.
    view_->menuItem(QStringLiteral("mnuOwnOrder"))->trigger();
    QCOMPARE(headings(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Empty")}));
}

void TestOutline::moveToHeading_fromTheMenu_data()
{
    QTest::addColumn<bool>("ownOrder");
    QTest::newRow("alphabetical") << false;
    QTest::newRow("the writer's order") << true;
}

// Without Alt-drag, which window managers take: a command, a Heading chosen from a list.
void TestOutline::moveToHeading_fromTheMenu()
{
    QFETCH(bool, ownOrder);
    // B zwei gives Beta two Sub-Headings, so where A two lands can be told apart in both orders.
    fixtures::addNote(fixtures::open(path_), QStringLiteral("Beta"), QStringLiteral("B zwei"));
    QVERIFY(open());
    if (ownOrder)
        view_->menuItem(QStringLiteral("mnuOwnOrder"))->trigger();
    QAction* move = view_->menuItem(QStringLiteral("mnuMoveToHeading"));
    click(QStringLiteral("Alpha"));
    QVERIFY(!move->isEnabled()); // a Heading is not moved so
    // Making A two current, with no click handler called, turns the command on.
    view_->TreeViewOutline->setCurrentItem(node(QStringLiteral("A two")));
    QVERIFY(move->isEnabled());

    gui_->dialogs.answers << QVariant(); // cancelled
    move->trigger();
    // A choice dialog, cancelled: nothing moves.
    QCOMPARE(gui_->dialogs.last().kind, QStringLiteral("choice"));
    // Alpha, A two's own Heading, is left out of the list.
    QCOMPARE(gui_->dialogs.offeredItems, (QStringList{QStringLiteral("Beta"), QStringLiteral("Empty")}));
    QCOMPARE(rows(QStringLiteral("SELECT Slot FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Alpha")});

    // Beta chosen this time.
    gui_->dialogs.answers << QStringLiteral("Beta");
    move->trigger();
    QCOMPARE(rows(QStringLiteral("SELECT Slot FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Beta")});
    QTreeWidgetItem* moved = node(QStringLiteral("A two"));
    QCOMPARE(moved->parent()->text(0), QStringLiteral("Beta"));
    // The moved item is made current.
    QCOMPARE(view_->TreeViewOutline->currentItem(), moved);
    QStringList under;
    for (int i = 0; i < moved->parent()->childCount(); ++i)
        under << moved->parent()->child(i)->text(0);
    // Last in the writer's order; by its name otherwise.
    QCOMPARE(under, ownOrder
                        ? (QStringList{QStringLiteral("B one"), QStringLiteral("B zwei"), QStringLiteral("A two")})
                        : (QStringList{QStringLiteral("A two"), QStringLiteral("B one"), QStringLiteral("B zwei")}));
    // The Link to A two is still stored.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Links WHERE KeyTo = 'A two'")),
             QStringList{QStringLiteral("1")});
    // One step of the history.
    gui_->main.menuItem(QStringLiteral("mnuUndo"))->trigger();
    QCOMPARE(rows(QStringLiteral("SELECT Slot FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Alpha")});
    QCOMPARE(node(QStringLiteral("A two"))->parent()->text(0), QStringLiteral("Alpha"));
}

QTEST_MAIN(TestOutline)
#include "tst_outline.moc"
