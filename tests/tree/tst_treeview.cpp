/*
 * Tests the Tree View window and the frame commands that act on it. The tests cover building the
 * tree of Title, Headings, Sub-Headings and Links, whose children are read only when needed, and
 * clicking each kind of node. They also cover editing, saving and deleting Notes, the writer's own
 * order, undo and redo, recovering an edit left by a crash, fonts and formatting, the clipboard,
 * and the questions asked about unsaved edits. init writes one project with Headings that differ
 * only in case, a Heading-only row, a footnote, non-ASCII text, a web-address Sub-Heading, and
 * Links that are duplicated, dangling or without a source. Each test opens that project through
 * open(), drives the frame's menus, toolbar and keys, and checks the tree, the edit panel, the
 * status bars and the rows stored. The scripted dialogs answer every box from a queue, so answers
 * are queued before a command and the boxes shown are read after it.
 */
#include "app/editpanel.h"
#include "app/editroutines.h"
#include "app/mdiform1.h"
#include "app/viewdispatch.h"
#include "db/folders.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "eventspy.h"
#include "fixtures.h"
#include "guisession.h"
#include "nodes/filltree.h"
#include "outline/outlineview.h"
#include "platform/controls/datacontrol.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/richtext/fontfamily.h"
#include "platform/richtext/rtfreader.h"
#include "sheet/frmsheetview.h"
#include "sheet/sheetview.h"
#include "tree/datatree.h"
#include "tree/frmnote.h"
#include "tree/frmtree.h"
#include "tree/noteediting.h"
#include "tree/notehistory.h"
#include "tree/treeview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using tree::frmTree;

namespace {

// The tree as lines "indent text [key]".
QStringList dump(const QTreeWidgetItem* item, int depth = 0)
{
    // Each node's line is indented by two spaces per level and ends with its key in brackets. For
    // example, a Sub-Heading at depth 2 gives "    A one [level2a one]".
    QStringList lines{QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QStringLiteral(" [")
                      + controls::KeyedTree::keyOf(item) + QLatin1Char(']')};
    // Children are dumped in tree order, depth first.
    for (int i = 0; i < item->childCount(); ++i)
        lines += dump(item->child(i), depth + 1);
    return lines;
}

// The node showing this text, a Heading or Sub-Heading rather than a Link to it.
QTreeWidgetItem* find(frmTree* view, const QString& text)
{
    // Every node under the Title is read first, so findItems also sees Sub-Headings and Links that
    // were never expanded.
    controls::KeyedTree::readAllUnder(view->TreeView1->topLevelItem(0));
    const auto items = view->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : items) {
        // The first match whose image lies outside 7 to 8 is returned. Only when every match falls
        // in that range is the first match returned.
        if (controls::KeyedTree::imageOf(item) < 7 || controls::KeyedTree::imageOf(item) > 8)
            return item;
    }
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// Each test slot runs with a fresh GuiSession made in init and dropped in cleanup. path_ is the
// project init writes, and db() reopens it for checks.
class TestTreeView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void builder_showsEachNodeOnce();
    void projectWithoutHeadings_isRefused();
    void nodeClick_byKind_data();
    void nodeClick_byKind();
    void linkExpansion_leavesOutTheWayBack();
    void save_mirrorsTheChange_data();
    void save_mirrorsTheChange();
    void save_refusals_keepEditMode_data();
    void save_refusals_keepEditMode();
    void save_keepsFormattingAndPlainText();
    void delete_refusalsAndEmptyHeading();
    void noteTypes_olderProjectSaysSo();
    void changeTitle_renamesRootAndCaption();
    void vertical_togglesTheSplit();
    void noteFiles_openedIntoAndSavedFromANote();
    void formattingCommands_actOnTheNoteAndShowOnTheToolbar();
    void fontList_namesTheFontAtTheCursor();
    void aRunOfProjects_keepsEachProjectsStateToItself();
    void headingOnlyRow_showsNoChild();
    void bigHeading_saysWhatItReads();
    void noteHistory_listsTheSavedOverVersions_andRestoresOne();
    void editLeftByACrash_isOfferedAgain_neverSaved();
    void viewWindow_opensAsItWasLeft();
    void noteCommands_neverStrandTypedText();
    void newNote_isSelectedAtItsPlace_keysAskDuringAnEdit();
    void pendingEdit_isAskedAboutByEveryWayOut_data();
    void pendingEdit_isAskedAboutByEveryWayOut();
    void ownOrder_moveUpAndDown_andANoteSaveUndone();
    void readOnlyNote_takesNoCommand_data();
    void readOnlyNote_takesNoCommand();
    void undoAndRedo_sayNothingFalse_andKeepThePlace();
    void lookupsByKey_readOnlyThePathTheyNeed();
    void currentNode_followsKeysAndDrops();
    void moveToHeading_keepsTheSubHeadingChosen();
    void clipboard_carriesText();
    void untouchedEdit_endsWithoutAQuestion_data();
    void untouchedEdit_endsWithoutAQuestion();

private:
    frmTree* open(const QString& path);
    void click(frmTree* view, const QString& text);
    // The edit panel (Heading combo, Sub-Heading field, page reference, footnote box, note type
    // button) belongs to the frame, not to the Tree View.
    app::EditPanel& panel() { return *gui_->main.picEditToolBar(); }
    // Opens the project anew on each call, so checks read what was stored rather than what the
    // view holds.
    jet::Database db() { return fixtures::open(path_); }

    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

void TestTreeView::init()
{
    gui_ = std::make_unique<GuiSession>();
    path_ = fixtures::newProject(gui_->dir.path());
    const jet::Database d = db();
    fixtures::addTitleRow(d, QStringLiteral("Rivers & <Lakes>"));
    // A footnote whose text contains quotes. The Notes that follow add a Heading differing only in
    // case, Greek text, a web-address Sub-Heading and a Heading-only row.
    fixtures::addNote(d, QStringLiteral("Alpha"), QStringLiteral("A one"), QStringLiteral("First \"note\""), true);
    fixtures::addNote(d, QStringLiteral("Alpha"), QStringLiteral("A two"), QStringLiteral("Second"));
    // "alpha" differs from "Alpha" only in case, and its Sub-Heading appears under the single
    // Alpha node.
    fixtures::addNote(d, QStringLiteral("alpha"), QStringLiteral("A three"), QStringLiteral("Case twin"));
    fixtures::addNote(d, QStringLiteral("Beta"), QStringLiteral("B one"), QStringLiteral("Βήτα"));
    fixtures::addNote(d, QStringLiteral("Beta"), QStringLiteral("http://example.org"), QStringLiteral("Web"));
    // A null key makes Gamma a Heading with no Sub-Heading.
    fixtures::addNote(d, QStringLiteral("Gamma"), QVariant());
    fixtures::addLink(d, QStringLiteral("A one"), QStringLiteral("B one"));
    fixtures::addLink(d, QStringLiteral("B one"), QStringLiteral("A one")); // the same Link stored twice
    fixtures::addLink(d, QStringLiteral("B one"), QStringLiteral("A two"));
    fixtures::addLink(d, QStringLiteral("Nobody"), QStringLiteral("A two")); // no such Sub-Heading
    // A Link with a null source, which the tree shows nowhere.
    fixtures::addLink(d, QVariant(), QStringLiteral("A two"));
}

void TestTreeView::cleanup() { gui_.reset(); }

// Returns null when OpenTreeView refuses the project, for example one with no Headings.
frmTree* TestTreeView::open(const QString& path)
{
    db::programState().setProjectPath(path);
    return tree::OpenTreeView() ? frmTree::instance() : nullptr;
}

// Sets both the tree's current item and the window's selectedNode before NodeClick, so commands
// that read either one see the same node.
void TestTreeView::click(frmTree* view, const QString& text)
{
    QTreeWidgetItem* node = find(view, text);
    QVERIFY2(node, qPrintable(text));
    view->TreeView1->setCurrentItem(node);
    view->state.selectedNode = node;
    view->TreeView1_NodeClick(node);
}

void TestTreeView::builder_showsEachNodeOnce()
{
    frmTree* view = open(path_);
    QVERIFY(view);
    QCOMPARE(
        view->windowTitle(),
        QStringLiteral("Thesaro View of Rivers & <Lakes> - Double-click in Note field to create a clone of the Note."));
    // Only the Headings are read at first; one without Sub-Headings shows none to come.
    QTreeWidgetItem* title = view->TreeView1->topLevelItem(0);
    // Three Headings: Alpha with its lower-case twin merged in, Beta and Gamma.
    QCOMPARE(title->childCount(), 3);
    QCOMPARE(title->child(0)->childCount(), 0);
    // Alpha's Sub-Headings are unread, so it has no children yet but is marked as having some to
    // read. Gamma has none.
    QVERIFY(controls::KeyedTree::childrenUnread(title->child(0)));
    QVERIFY(!controls::KeyedTree::childrenUnread(title->child(2)));
    // Expanding Beta reads its two Sub-Headings.
    title->child(1)->setExpanded(true);
    QCOMPARE(title->child(1)->childCount(), 2);
    controls::KeyedTree::readAllUnder(title);
    // Keys are lower-cased and prefixed by their level. A Link's key joins its Sub-Heading's name
    // and its own, so A one linked to B one gives "level3a oneb one". Links show from both ends:
    // the pair stored twice between A one and B one shows once under each. Nobody appears under A
    // two although it has no Note, and the Link without a source appears nowhere.
    QCOMPARE(dump(title), (QStringList{
                              QStringLiteral("Rivers & <Lakes> [Title]"),
                              QStringLiteral("  Alpha [level1alpha]"),
                              QStringLiteral("    A one [level2a one]"),
                              QStringLiteral("      B one [level3a oneb one]"),
                              QStringLiteral("    A three [level2a three]"),
                              QStringLiteral("    A two [level2a two]"),
                              QStringLiteral("      B one [level3a twob one]"),
                              QStringLiteral("      Nobody [level3a twonobody]"),
                              QStringLiteral("  Beta [level1beta]"),
                              QStringLiteral("    B one [level2b one]"),
                              QStringLiteral("      A one [level3b onea one]"),
                              QStringLiteral("      A two [level3b onea two]"),
                              QStringLiteral("    http://example.org [level2http://example.org]"),
                              QStringLiteral("  Gamma [level1gamma]"),
                          }));
    // After the load the Title is expanded, Headings stay collapsed, the progress bar is hidden
    // and panel 1 asks for a selection.
    QVERIFY(view->TreeView1->topLevelItem(0)->isExpanded());
    QVERIFY(!find(view, QStringLiteral("Alpha"))->isExpanded());
    QVERIFY(gui_->main.progressBar1()->isHidden());
    QCOMPARE(gui_->main.statusBar1()->panelText(1), QStringLiteral("Select Heading or SubH "));
    // mnuData is visible with the Tree View, while mnuUtils is hidden.
    QVERIFY(gui_->main.menuItem(QStringLiteral("mnuData"))->isVisible());
    QVERIFY(!gui_->main.menuItem(QStringLiteral("mnuUtils"))->isVisible());
}

void TestTreeView::projectWithoutHeadings_isRefused()
{
    const QString empty = fixtures::newProject(gui_->dir.path(), QStringLiteral("empty.tdb"));
    // A fresh template holds no Notes, so OpenTreeView refuses with a message and sets the view
    // choice back to the Outline View. The window is deleted later, hence the polled check.
    QVERIFY(!open(empty));
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("As you have not created any Headings or SubHeadings for this "
                                                       "Project in Outline View, Database View is not available."));
    QCOMPARE(db::programState().iViewChoice, db::OutlineViewChoice);
    QTRY_VERIFY(!frmTree::instance());
}

void TestTreeView::nodeClick_byKind_data()
{
    // Each row names a node kind and the state a click on it leaves. That state covers the field
    // it searches and its parent's field, whether the Sub-Heading commands are enabled, panel 4's
    // hint, the footnote panel and Open URL.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("searchField");
    QTest::addColumn<QString>("parentField");
    QTest::addColumn<bool>("subHeading"); // Links and Edit Note available
    QTest::addColumn<QString>("hint");    // panel 4
    QTest::addColumn<bool>("footnote");
    QTest::addColumn<bool>("url");
    // Clicking the Title loads no Note and enables no Sub-Heading command.
    QTest::newRow("title") << "Rivers & <Lakes>"
                           << "Slot"
                           << "Slot" << false << "Right-click for the data commands." << false << false;
    QTest::newRow("heading") << "Beta"
                             << "Key"
                             << "Slot" << false << "Drag a SubH to another SubH to create a link." << false << false;
    // A one was stored as a footnote, so status bar 2 shows panel 3.
    QTest::newRow("sub-heading, footnote") << "A one"
                                           << "Note"
                                           << "Key" << true << "Heading: Alpha" << true << false;
    // Only the Sub-Heading whose text is a web address enables Open URL.
    QTest::newRow("sub-heading, web address") << "http://example.org"
                                              << "Note"
                                              << "Key" << true << "Heading: Beta" << false << true;
}

void TestTreeView::nodeClick_byKind()
{
    QFETCH(QString, node);
    QFETCH(QString, searchField);
    QFETCH(QString, parentField);
    QFETCH(bool, subHeading);
    QFETCH(QString, hint);
    QFETCH(bool, footnote);
    QFETCH(bool, url);
    frmTree* view = open(path_);
    click(view, node);
    QCOMPARE(view->state.searchField, searchField);
    QCOMPARE(view->state.parentField, parentField);
    QCOMPARE(view->state.subHeadingSelected, subHeading);
    QCOMPARE(gui_->main.menuItem(QStringLiteral("mnuLinks"))->isEnabled(), subHeading);
    QCOMPARE(gui_->main.menuItem(QStringLiteral("mnuEditNote"))->isEnabled(), subHeading);
    QCOMPARE(gui_->main.menuItem(QStringLiteral("mnuOpenURL"))->isEnabled(), url);
    QCOMPARE(gui_->main.statusBar1()->panelText(4), hint);
    QCOMPARE(!gui_->main.statusBar2()->panel(3)->isHidden(), footnote);
    // Only a Sub-Heading loads a Note. Its name shows on status bar 2 and in the edit panel, and
    // panel 2 shows the stored date in ISO form.
    if (subHeading) {
        QCOMPARE(gui_->main.statusBar2()->panelText(2), node);
        QCOMPARE(panel().txtKeys->text(), node);
        QVERIFY(!view->txtNote->toPlainText().isEmpty());
        QCOMPARE(gui_->main.statusBar1()->panelText(2), QStringLiteral("2026-01-02"));
    } else {
        QVERIFY(view->txtNote->toPlainText().isEmpty());
    }
    // Open URL hands the Sub-Heading's text to the desktop, which records it.
    if (url) {
        gui_->main.menuItem(QStringLiteral("mnuOpenURL"))->trigger();
        QCOMPARE(gui_->desktop.opened, QStringList{QStringLiteral("http://example.org")});
    }
}

void TestTreeView::linkExpansion_leavesOutTheWayBack()
{
    frmTree* view = open(path_);
    // child(0) of A one is its Link node to B one.
    QTreeWidgetItem* alphaLink = find(view, QStringLiteral("A one"))->child(0); // A one → B one
    view->TreeView1->setCurrentItem(alphaLink);
    view->state.selectedNode = alphaLink;
    // Clicking a Link node shows the linked Sub-Heading's Note and name, and expands the node one
    // level with that Sub-Heading's own Links.
    view->TreeView1_NodeClick(alphaLink);
    // B one links to A one (the way back) and A two: only A two is added.
    QCOMPARE(alphaLink->childCount(), 1);
    QCOMPARE(alphaLink->child(0)->text(0), QStringLiteral("A two"));
    QCOMPARE(panel().txtKeys->text(), QStringLiteral("B one"));
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Βήτα"));
    // One level per click: the next click goes on from there.
    QTreeWidgetItem* next = alphaLink->child(0);
    view->state.selectedNode = next;
    view->TreeView1_NodeClick(next);
    // Nobody is added although it has no Note, while B one, the way back, is left out.
    QCOMPARE(next->childCount(), 1); // A two links back to B one, and on to Nobody
    QCOMPARE(next->child(0)->text(0), QStringLiteral("Nobody"));
    // The Note shown is that of the clicked Link's target, A two.
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Second"));
}

void TestTreeView::save_mirrorsTheChange_data()
{
    QTest::addColumn<QString>("start"); // node clicked first; "" for a new Note
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("subHeading");
    QTest::addColumn<QStringList>("present"); // node texts that must be in the tree
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("links"); // every Link afterwards, "from>to;…"
    QTest::addColumn<bool>("rebuilt");  // the refresh message was shown
    // The Links as init stores them, in insertion order. The Link with no source shows as an empty
    // name before ">".
    const QString links = QStringLiteral("A one>B one;B one>A one;B one>A two;Nobody>A two;>A two");
    // A new Note under a new Heading, with quotes, angle brackets and an ampersand in the names,
    // adds both nodes without a rebuild.
    QTest::newRow("new Note, new Heading")
        << ""
        << "Delta \"quoted\""
        << "D <one> & more" << QStringList{QStringLiteral("Delta \"quoted\""), QStringLiteral("D <one> & more")}
        << QStringList{} << links << false;
    // Saving with nothing changed keeps the node and the Links, and shows no message.
    QTest::newRow("unchanged") << "A three"
                               << "alpha"
                               << "A three" << QStringList{QStringLiteral("A three")} << QStringList{} << links
                               << false;
    // A Sub-Heading with no Links, renamed in place: the old node goes without a rebuild.
    QTest::newRow("Sub-Heading renamed, no Links") << "A three"
                                                   << "alpha"
                                                   << "A drei" << QStringList{QStringLiteral("A drei")}
                                                   << QStringList{QStringLiteral("A three")} << links << false;
    // Renaming a linked Sub-Heading renames it in every Link on either side, and the tree is
    // rebuilt after a message.
    QTest::newRow("Sub-Heading renamed, with Links")
        << "B one"
        << "Beta"
        << "B uno" << QStringList{QStringLiteral("B uno")} << QStringList{QStringLiteral("B one")}
        << QStringLiteral("A one>B uno;B uno>A one;B uno>A two;Nobody>A two;>A two") << true;
    // Moving a Sub-Heading to another Heading rebuilds the tree even though it has no Links.
    QTest::newRow("moved to another Heading")
        << "http://example.org"
        << "Gamma"
        << "http://example.org" << QStringList{QStringLiteral("Gamma"), QStringLiteral("http://example.org")}
        << QStringList{} << links << true;
    // A three is the only Sub-Heading of the lower-case alpha rows. Moved to a new Heading, the
    // tree is rebuilt too.
    QTest::newRow("only Sub-Heading of its Heading moved")
        << "A three"
        << "Epsilon"
        << "A three" << QStringList{QStringLiteral("Epsilon")} << QStringList{} << links << true;
    // Both names changed on an unlinked Sub-Heading: no rebuild. The new Heading and Sub-Heading
    // appear, and Alpha stays for its other Sub-Headings.
    QTest::newRow("both changed, no Links")
        << "A three"
        << "Zeta"
        << "Z one" << QStringList{QStringLiteral("Zeta"), QStringLiteral("Z one"), QStringLiteral("Alpha")}
        << QStringList{QStringLiteral("A three")} << links << false;
}

void TestTreeView::save_mirrorsTheChange()
{
    QFETCH(QString, start);
    QFETCH(QString, heading);
    QFETCH(QString, subHeading);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(QString, links);
    QFETCH(bool, rebuilt);
    frmTree* view = open(path_);
    // An empty start means a New Note; otherwise the node is clicked and Edit Note opens it.
    if (start.isEmpty()) {
        gui_->main.menuItem(QStringLiteral("mnuNew"))->trigger();
    } else {
        click(view, start);
        gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    }
    QVERIFY(view->state.editMode);
    QVERIFY(gui_->main.menuItem(QStringLiteral("mnuSave"))->isEnabled());
    // The Heading, Sub-Heading and text are typed into the edit panel and the Note field as a
    // writer would type them.
    panel().DBComboSlots->setEditText(heading);
    panel().txtKeys->setText(subHeading);
    view->txtNote->setPlainText(QStringLiteral("Saved text of ") + subHeading);
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();

    QVERIFY(!view->state.editMode);
    QCOMPARE(gui_->dialogs.texts().contains(
                 QStringLiteral("As this Note is linked to other notes, the data tree will be refreshed. ")),
             rebuilt);
    for (const QString& text : present)
        QVERIFY2(find(view, text), qPrintable(text));
    for (const QString& text : absent)
        QVERIFY2(!find(view, text), qPrintable(text));
    const QStringList row =
        fixtures::rows(db(), QStringLiteral("SELECT Slot, \"Date\", TextNote FROM Notes WHERE \"Key\" = '%1'")
                                 .arg(QString(subHeading).replace(QLatin1Char('\''), QStringLiteral("''"))));
    QCOMPARE(row, QStringList{heading + QLatin1Char('|') + QDate::currentDate().toString(Qt::ISODate)
                              + QStringLiteral("|Saved text of ") + subHeading});
    QStringList stored;
    // Reading in rowid order gives insertion order. "|" becomes ">" and <null> becomes empty, so
    // "<null>|A two" turns into ">A two" as in the data rows.
    for (const QString& r : fixtures::rows(db(), QStringLiteral("SELECT KeyFrom, KeyTo FROM Links ORDER BY rowid")))
        stored << QString(r).replace(QLatin1Char('|'), QLatin1Char('>')).replace(QStringLiteral("<null>"), QString());
    QCOMPARE(stored.join(QLatin1Char(';')), links);
}

void TestTreeView::save_refusals_keepEditMode_data()
{
    // Each row leaves one required field empty, or uses a taken Sub-Heading, and names the message
    // the save must show.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("subHeading");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no Heading") << ""
                                << "New"
                                << "x"
                                << "You have not entered a Heading.";
    QTest::newRow("no Sub-Heading") << "Alpha"
                                    << ""
                                    << "x"
                                    << "You have not entered a Sub-Heading.";
    QTest::newRow("no Note") << "Alpha"
                             << "New"
                             << ""
                             << "You have not entered a Note.";
    // A Sub-Heading differing from A two only in case counts as a duplicate.
    QTest::newRow("Sub-Heading taken, other case") << "Alpha"
                                                   << "a TWO"
                                                   << "x"
                                                   << "Data Entry Error. You have entered a duplicate Sub-Heading. ";
}

void TestTreeView::save_refusals_keepEditMode()
{
    QFETCH(QString, heading);
    QFETCH(QString, subHeading);
    QFETCH(QString, text);
    QFETCH(QString, message);
    frmTree* view = open(path_);
    gui_->main.menuItem(QStringLiteral("mnuNew"))->trigger();
    panel().DBComboSlots->setEditText(heading);
    panel().txtKeys->setText(subHeading);
    view->txtNote->setPlainText(text);
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    // Each refusal shows its message and keeps both edit mode and the typed text.
    QCOMPARE(gui_->dialogs.last().text, message);
    QVERIFY(view->state.editMode);
    QCOMPARE(view->txtNote->toPlainText(), text);
    // Put right, the same edit saves.
    panel().DBComboSlots->setEditText(QStringLiteral("Alpha"));
    panel().txtKeys->setText(QStringLiteral("Brand new"));
    view->txtNote->setPlainText(QStringLiteral("now complete"));
    // The same edit, left open by the refusal, saves once the fields are valid.
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    QVERIFY(!view->state.editMode);
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'Brand new'")),
             QStringList{QStringLiteral("now complete")});
}

void TestTreeView::save_keepsFormattingAndPlainText()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two"));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    // The Note is rebuilt with a bold word and a centred second paragraph.
    view->txtNote->clear();
    QTextCursor c(view->txtNote->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Normal "));
    c.insertText(QStringLiteral("bold"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("centred line"));
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();

    // TextNote keeps only the plain text, with the paragraph break as a newline.
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Normal bold\ncentred line")});
    click(view, QStringLiteral("A one"));
    click(view, QStringLiteral("A two")); // reloaded from the project
    QTextDocument* doc = view->txtNote->document();
    QCOMPARE(doc->toPlainText(), QStringLiteral("Normal bold\ncentred line"));
    QTextCursor at(doc);
    // Position 9 lies inside "bold", which takes positions 7 to 10, so the format read there must
    // be bold after the reload.
    at.setPosition(9);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    // The last block is the centred paragraph; only the horizontal alignment bits are compared.
    QCOMPARE(doc->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TestTreeView::delete_refusalsAndEmptyHeading()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("Beta"));
    // Delete on a Heading is refused with a message.
    gui_->main.menuItem(QStringLiteral("mnuDelete"))->trigger();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Data mode is not avaliable. Select a Note"));

    click(view, QStringLiteral("A one")); // linked
    gui_->main.menuItem(QStringLiteral("mnuDelete"))->trigger();
    // A Sub-Heading that still has Links is refused.
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You must delete all links for this note before you can delete the note."));

    click(view, QStringLiteral("A three")); // the only Sub-Heading of "alpha"'s rows, shown under Alpha
    // No to the confirmation keeps the Note; the Yes queued next deletes it.
    gui_->dialogs.answers << int(QMessageBox::No);
    gui_->main.menuItem(QStringLiteral("mnuDelete"))->trigger();
    QVERIFY(find(view, QStringLiteral("A three")));
    gui_->dialogs.answers << int(QMessageBox::Yes);
    gui_->main.menuItem(QStringLiteral("mnuDelete"))->trigger();
    QVERIFY(!find(view, QStringLiteral("A three")));
    // Alpha stays, because A one and A two remain under it.
    QVERIFY(find(view, QStringLiteral("Alpha")));
    // Nothing shown speaks of the Note that is gone.
    QCOMPARE(panel().txtKeys->text(), QString());
    // Status bar 2's name panel and status bar 1's ID panel are cleared as well.
    QCOMPARE(gui_->main.statusBar2()->panelText(2), QString());
    QCOMPARE(gui_->main.statusBar1()->panelText(3), QString());
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT COUNT(*) FROM Notes WHERE \"Key\" = 'A three'")),
             QStringList{QStringLiteral("0")});

    // Deleting the last Sub-Heading of a Heading takes the Heading node too.
    fixtures::addNote(db(), QStringLiteral("Solo"), QStringLiteral("Only one"), QStringLiteral("x"));
    // Refresh Tree rereads the project, so the Note added directly to the database shows.
    gui_->main.menuItem(QStringLiteral("mnuRefreshTree"))->trigger();
    click(view, QStringLiteral("Only one"));
    gui_->dialogs.answers << int(QMessageBox::Yes);
    gui_->main.menuItem(QStringLiteral("mnuDelete"))->trigger();
    QVERIFY(!find(view, QStringLiteral("Solo")));
}

void TestTreeView::noteTypes_olderProjectSaysSo()
{
    const QString older = fixtures::olderProject(gui_->dir.path());
    // A Note row written without TextNote, since the older schema lacks that column.
    fixtures::open(older).execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\", Note) VALUES ('H', 'k', 'plain')"));
    QVERIFY(open(older));
    gui_->main.menuItem(QStringLiteral("mnuNew"))->trigger(); // the edit panel works in edit mode
    // The name answers the note type input box. After Cancel, the message checked below is the
    // last box shown.
    gui_->dialogs.answers << QStringLiteral("Anecdote");
    gui_->main.picEditToolBar()->cmdAddType->click();
    gui_->main.menuItem(QStringLiteral("mnuCancel"))->trigger();
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("This feature is available only in databaes crrated in Version 6.2 or later. "));

    frmTree* view = frmTree::instance();
    click(view, QStringLiteral("k"));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    view->txtNote->setPlainText(QStringLiteral("edited in an older project"));
    // Saving in a project without TextNote still succeeds, and the Note column holds RTF.
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    QVERIFY(!view->state.editMode);
    const QString stored = fixtures::rows(fixtures::open(older), QStringLiteral("SELECT Note FROM Notes")).value(0);
    QVERIFY(richtext::looksLikeRtf(stored.toUtf8()));
}

void TestTreeView::changeTitle_renamesRootAndCaption()
{
    frmTree* view = open(path_);
    // The input box answers with a title containing quotes. The root node, the window caption and
    // tblThesaro row 1 all take it.
    gui_->dialogs.answers << QStringLiteral("Seas \"and\" Oceans");
    gui_->main.menuItem(QStringLiteral("mnuChangeDBTitle"))->trigger();
    QCOMPARE(view->TreeView1->topLevelItem(0)->text(0), QStringLiteral("Seas \"and\" Oceans"));
    QVERIFY(view->windowTitle().startsWith(QLatin1String("Thesaro View of Seas \"and\" Oceans - ")));
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT Title FROM tblThesaro WHERE TitleID = 1")),
             QStringList{QStringLiteral("Seas \"and\" Oceans")});
}

void TestTreeView::vertical_togglesTheSplit()
{
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    frmTree* view = open(path_);
    // pbBack is the splitter between the tree and the Note.
    QCOMPARE(view->pbBack->orientation(), Qt::Horizontal); // side by side after the load
    // The toolbar's button as a click gives it, then the key, at every press.
    gui_->main.toolButton(QStringLiteral("vertical"))->trigger();
    // The toolbar button turns the split vertical, while mnuVertical is left unchecked.
    QCOMPARE(view->pbBack->orientation(), Qt::Vertical);
    QVERIFY(!gui_->main.menuItem(QStringLiteral("mnuVertical"))->isChecked());
    // F2 needs the frame active. It toggles the split from the tree and from the Note alike.
    gui_->main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&gui_->main));
    view->TreeView1->setFocus();
    QTest::keyClick(view->TreeView1, Qt::Key_F2);
    QCOMPARE(view->pbBack->orientation(), Qt::Horizontal);
    QTest::keyClick(view->txtNote, Qt::Key_F2);
    QCOMPARE(view->pbBack->orientation(), Qt::Vertical);
    // The border says what it is for as the mouse passes over it.
    QSplitterHandle* border = view->pbBack->handle(1);
    // Hovering the splitter handle sets panel 4's hint.
    QTest::mouseMove(border, border->rect().center());
    QCOMPARE(gui_->main.statusBar1()->panelText(4),
             QStringLiteral("Adjust the width of a Note by dragging its border with the Tree."));
}

void TestTreeView::noteFiles_openedIntoAndSavedFromANote()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two"));
    // An RTF file with a bold run, then a UTF-8 text file with a non-ASCII letter.
    const QString rtfFile =
        fixtures::writeFile(gui_->dir.filePath(QStringLiteral("in.rtf")), "{\\rtf1 {\\b Bold} insert}");
    const QString txtFile = fixtures::writeFile(gui_->dir.filePath(QStringLiteral("in.txt")), "plain ü text");

    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    // Insertions go at the end of A two's Note, "Second".
    view->txtNote->moveCursor(QTextCursor::End);
    // Two answers: the first for the menu's Text command, the second for toolbar button 5. Each
    // inserts at the cursor, the RTF as its text.
    gui_->dialogs.answers << rtfFile << txtFile;
    gui_->main.menuItem(QStringLiteral("mnuText"))->trigger();
    gui_->main.NPToolbar_ButtonClick(5); // the toolbar's "text" button
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("SecondBold insertplain ü text"));
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    QVERIFY(!view->state.editMode);

    // Two Save As answers. The extension picks RTF for the first and plain UTF-8 text for the
    // second.
    gui_->dialogs.answers << gui_->dir.filePath(QStringLiteral("out.rtf"))
                          << gui_->dir.filePath(QStringLiteral("out.txt"));
    gui_->main.menuItem(QStringLiteral("mnuSaveAs"))->trigger();
    gui_->main.menuItem(QStringLiteral("mnuSaveAs"))->trigger();
    QFile rtf(gui_->dir.filePath(QStringLiteral("out.rtf")));
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    QTextDocument back;
    // The RTF is read back and compared as plain text, not as markup.
    richtext::readRtf(rtf.readAll(), &back);
    QCOMPARE(back.toPlainText(), QStringLiteral("SecondBold insertplain ü text"));
    QFile txt(gui_->dir.filePath(QStringLiteral("out.txt")));
    QVERIFY(txt.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(txt.readAll()), QStringLiteral("SecondBold insertplain ü text"));
}

void TestTreeView::fontList_namesTheFontAtTheCursor()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two")); // stored with the font Arial, which this machine draws in another
    QTextCursor c = view->txtNote->textCursor();
    // Position 1 puts the cursor after the first character, so the current format is that
    // character's.
    c.setPosition(1);
    view->txtNote->setTextCursor(c);
    const QString drawn =
        QFontInfo(view->txtNote->currentCharFormat().font().resolve(view->txtNote->document()->defaultFont())).family();
    QCOMPARE(gui_->main.cmbFont()->currentText(), richtext::PlainFamily(drawn));
    // Typed text is drawn at a readable size.
    QVERIFY(view->txtNote->document()->defaultFont().pointSizeF() >= 11.0);
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    QTextCharFormat serif;
    serif.setFontFamilies({QStringLiteral("DejaVu Serif")});
    c.movePosition(QTextCursor::End);
    // Text inserted at the end in another family moves the combo box to that family.
    c.insertText(QStringLiteral(" serif"), serif);
    view->txtNote->setTextCursor(c);
    QCOMPARE(gui_->main.cmbFont()->currentText(),
             richtext::PlainFamily(QFontInfo(QFont(QStringLiteral("DejaVu Serif"))).family()));

    // One entry a family, whichever foundries make it; the list does not grow as fonts are met.
    QComboBox* fonts = gui_->main.cmbFont();
    QStringList entries;
    for (int i = 0; i < fonts->count(); ++i)
        entries << fonts->itemText(i);
    // A set smaller than the list would mean a repeated entry. An entry containing " [" would
    // carry a foundry in brackets.
    QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), entries.size());
    QVERIFY(entries.filter(QStringLiteral(" [")).isEmpty());
    // Selects the entry just above the family and presses Down, so the change comes from a key.
    // The family must therefore not be the first entry.
    const auto choose = [&](const QString& family) { // by the keys, as a writer picks
        const int at = fonts->findText(family);
        QVERIFY2(at > 0, qPrintable(family));
        fonts->setCurrentIndex(at - 1);
        QTest::keyClick(fonts, Qt::Key_Down);
    };
    // Reads the format of the character before the position, resolved as the editor draws it.
    const auto familyAt = [&](int position) {
        QTextCursor at(view->txtNote->document());
        at.setPosition(position);
        return QFontInfo(at.charFormat().font().resolve(view->txtNote->document()->defaultFont())).family();
    };
    // With text selected, the selection takes the font, and only it.
    c.setPosition(0);
    // Characters 0 to 2 are selected, so position 2 reads inside the selection and 5 outside it.
    c.setPosition(3, QTextCursor::KeepAnchor);
    view->txtNote->setTextCursor(c);
    choose(QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(familyAt(2), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(familyAt(5) != QStringLiteral("DejaVu Sans Mono"));
    // Without, the whole Note does.
    c.clearSelection();
    view->txtNote->setTextCursor(c);
    // With no selection the family applies everywhere, checked at 2, 5 and the last character.
    choose(QStringLiteral("DejaVu Serif"));
    for (int at : {2, 5, view->txtNote->document()->characterCount() - 1})
        QCOMPARE(familyAt(at), QStringLiteral("DejaVu Serif"));
    // Choosing fonts adds no entries to the list.
    QCOMPARE(fonts->count(), entries.size());
    // The next new Note starts in the reading font again.
    gui_->main.menuItem(QStringLiteral("mnuCancel"))->trigger();
    // After Cancel, a New Note types in the application font, not in the family chosen last.
    gui_->main.menuItem(QStringLiteral("mnuNew"))->trigger();
    QTest::keyClicks(view->txtNote, QStringLiteral("new"));
    QCOMPARE(familyAt(1), QFontInfo(QApplication::font()).family());
}

void TestTreeView::formattingCommands_actOnTheNoteAndShowOnTheToolbar()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two"));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    QVERIFY(gui_->main.toolButton(QStringLiteral("bold"))->isVisible());
    QTextCursor c = view->txtNote->textCursor();
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    view->txtNote->setTextCursor(c);
    // Bold comes from the toolbar, then italic and centre from the menu, all on the first three
    // characters.
    gui_->main.NPToolbar_ButtonClick(16); // bold
    gui_->main.menuItem(QStringLiteral("mnuItalic"))->trigger();
    gui_->main.menuItem(QStringLiteral("mnuCenter"))->trigger();
    // The toolbar buttons follow the cursor's format: bold, italic and centre checked, left not.
    QVERIFY(gui_->main.toolButton(QStringLiteral("bold"))->isChecked());
    QVERIFY(gui_->main.toolButton(QStringLiteral("italic"))->isChecked());
    QVERIFY(gui_->main.toolButton(QStringLiteral("center"))->isChecked());
    QVERIFY(!gui_->main.toolButton(QStringLiteral("left"))->isChecked());
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();

    // Clicking away and back reloads the saved Note from the project.
    click(view, QStringLiteral("A one"));
    click(view, QStringLiteral("A two"));
    QTextCursor at(view->txtNote->document());
    at.setPosition(1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(at.charFormat().fontItalic());
    // Position 5 is past the formatted characters, so the weight there is normal.
    at.setPosition(5);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
    QCOMPARE(view->txtNote->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
}

void TestTreeView::aRunOfProjects_keepsEachProjectsStateToItself()
{
    db::ProgramState& s = db::programState();
    // The sample first: no route changes it.
    const QString sample = gui_->dir.filePath(QStringLiteral("Quick Start.tdb"));
    // A writable copy of the sample project shipped beside the program. Its Notes are recorded
    // first, so the check can show nothing changed.
    QVERIFY(QFile::copy(db::programFile(QStringLiteral("Quick Start.tdb")), sample));
    QFile::setPermissions(sample, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList sampleRows = fixtures::rows(fixtures::open(sample), QStringLiteral("SELECT * FROM Notes"));
    s.setProjectPath(sample);
    // bQuickStart marks the sample, so the editing menus and buttons are disabled.
    s.bQuickStart = true;
    frmTree* view = tree::OpenTreeView() ? frmTree::instance() : nullptr;
    QVERIFY(view);
    QVERIFY(!gui_->main.menuItem(QStringLiteral("mnuData"))->isEnabled());
    QVERIFY(!gui_->main.toolButton(QStringLiteral("newnote"))->isEnabled());
    // Every editing command is tried by menu, then each toolbar index from 1 to 33 whose button is
    // newnote or editnote. None may start an edit or change a row.
    for (const char* command : {"mnuNew", "mnuEditNote", "mnuDelete", "mnuChangeDBTitle"})
        gui_->main.menuItem(QString::fromLatin1(command))->trigger();
    for (int i = 1; i <= 33; ++i) { // the toolbar's commands, as its buttons give them
        // toolButton(i) can be null for an index without a button.
        const QString key = gui_->main.toolButton(i) ? gui_->main.toolButton(i)->objectName() : QString();
        if (key == QLatin1String("newnote") || key == QLatin1String("editnote"))
            gui_->main.NPToolbar_ButtonClick(i);
    }
    QVERIFY(!view->state.editMode);
    QCOMPARE(fixtures::rows(fixtures::open(sample), QStringLiteral("SELECT * FROM Notes")), sampleRows);
    const QString sampleHeading =
        fixtures::rows(fixtures::open(sample), QStringLiteral("SELECT Slot FROM qdfSlots")).value(0);
    // While the sample is open, the Heading combo lists the sample's Headings.
    QVERIFY(panel().DBComboSlots->findText(sampleHeading) >= 0);
    gui_->main.menuItem(QStringLiteral("mnuCloseDB"))->trigger();

    // A new project whose first view does not open keeps its title, and no flag of it
    // reaches the next project.
    const QString fresh = fixtures::newProject(gui_->dir.path(), QStringLiteral("fresh.tdb"));
    // A new project is given a title, the new-project and new-Note flags, and Datasheet as its
    // chosen view.
    s.setProjectPath(fresh);
    s.bQuickStart = false;
    s.stDBTitle = QStringLiteral("Fresh");
    s.bNewProject = s.bStartNewNote = true;
    s.iViewChoice = db::DatasheetViewChoice;
    // Registering a Datasheet view that returns false makes ShowChosenView refuse.
    app::RegisterView(db::DatasheetViewChoice, [] { return false; });
    QCOMPARE(app::ShowChosenView(), app::ViewOutcome::Refused);
    // The refused project still stores the title set before.
    QCOMPARE(fixtures::rows(fixtures::open(fresh), QStringLiteral("SELECT Title FROM tblThesaro")),
             QStringList{QStringLiteral("Fresh")});

    // The test project opened after both: editing is enabled again, no blank Note is left pending
    // from the earlier flags, and the sample's Headings are gone from the combo.
    view = open(path_);
    QVERIFY(view);
    QVERIFY(gui_->main.menuItem(QStringLiteral("mnuData"))->isEnabled());
    QVERIFY(gui_->main.toolButton(QStringLiteral("newnote"))->isEnabled());
    QVERIFY(!view->state.editMode); // no blank pending Note
    QCOMPARE(panel().DBComboSlots->findText(sampleHeading), -1);
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT Title FROM tblThesaro")),
             QStringList{QStringLiteral("Rivers & <Lakes>")});
}

void TestTreeView::noteCommands_neverStrandTypedText()
{
    frmTree* view = open(path_);
    const auto trigger = [&](const char* name) { gui_->main.menuItem(QString::fromLatin1(name))->trigger(); };
    // Returns the TextNote of each row with that key. The key goes into the SQL unquoted, so only
    // keys without quotes are passed.
    const auto textOf = [&](const char* key) {
        return fixtures::rows(
            db(), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = '%1'").arg(QLatin1String(key)));
    };

    // New Note given up, then the Note still selected edited and saved.
    click(view, QStringLiteral("A two"));
    trigger("mnuNew");
    trigger("mnuCancel");
    // Cancelling the New Note brings back the selected Sub-Heading's fields, so the edit that
    // follows is A two's.
    QCOMPARE(panel().txtKeys->text(), QStringLiteral("A two"));
    trigger("mnuEditNote");
    view->txtNote->setPlainText(QStringLiteral("Edited after a New Note was given up"));
    trigger("mnuSave");
    QVERIFY(!view->state.editMode);
    QCOMPARE(textOf("A two"), QStringList{QStringLiteral("Edited after a New Note was given up")});

    // A Save whose Link rename fails is rolled back and stays pending: the next Save writes.
    db().execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Links BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    click(view, QStringLiteral("A one"));
    trigger("mnuEditNote");
    panel().txtKeys->setText(QStringLiteral("A first"));
    view->txtNote->setPlainText(QStringLiteral("Renamed"));
    // The trigger aborts the Link update that renaming A one needs, so the save fails. The edit
    // stays open and A one's row is untouched.
    trigger("mnuSave");
    QVERIFY(view->state.editMode);
    // Still exactly one row for A one.
    QCOMPARE(textOf("A one").size(), 1);
    db().execute(QStringLiteral("DROP TRIGGER refuse"));
    // The boxes are cleared, so a failure message from the second save is printed.
    gui_->dialogs.shown.clear();
    trigger("mnuSave");
    QVERIFY2(!view->state.editMode, qPrintable(gui_->dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(textOf("A first"), QStringList{QStringLiteral("Renamed")});
    // Every Link that named A one now names A first.
    QCOMPARE(
        fixtures::rows(db(), QStringLiteral("SELECT COUNT(*) FROM Links WHERE KeyFrom = 'A one' OR KeyTo = 'A one'")),
        QStringList{QStringLiteral("0")});
}

void TestTreeView::newNote_isSelectedAtItsPlace_keysAskDuringAnEdit()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two"));
    gui_->main.menuItem(QStringLiteral("mnuNew"))->trigger();
    panel().DBComboSlots->setEditText(QStringLiteral("Alpha"));
    panel().txtKeys->setText(QStringLiteral("A middle"));
    view->txtNote->setPlainText(QStringLiteral("Between one and two"));
    // A middle sorts between A one and A three.
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    QVERIFY(!view->state.editMode);
    QTreeWidgetItem* alpha = find(view, QStringLiteral("Alpha"));
    QStringList order;
    for (int i = 0; i < alpha->childCount(); ++i)
        order << alpha->child(i)->text(0);
    QStringList sorted = order;
    // The Heading's children must already be in case-insensitive order, so the new node went in at
    // its place, not at the end.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(order, sorted);
    QCOMPARE(view->TreeView1->currentItem(), find(view, QStringLiteral("A middle")));
    QCOMPARE(panel().txtKeys->text(), QStringLiteral("A middle"));
    // The Sub-Heading field shows its text from the start.
    QCOMPARE(panel().txtKeys->cursorPosition(), 0); // shown from its start
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Between one and two"));

    // During an edit a key in the tree asks, as a click does; No keeps the edit and the selection.
    QCOMPARE(panel().chkFootnote->nextInFocusChain(), view->txtNote);
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    view->txtNote->setPlainText(QStringLiteral("typed"));
    // One No for each key. B searches ahead and Down moves, and each would change the current item
    // after the question.
    gui_->dialogs.answers << int(QMessageBox::No) << int(QMessageBox::No);
    QTest::keyClick(view->TreeView1, Qt::Key_B);
    QTest::keyClick(view->TreeView1, Qt::Key_Down);
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You have not saved your edits. Do you want to cancel the edits?"));
    QVERIFY(view->state.editMode);
    QCOMPARE(view->TreeView1->currentItem(), find(view, QStringLiteral("A middle")));
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("typed"));
}

void TestTreeView::viewWindow_opensAsItWasLeft()
{
    // Clearing the saved window settings makes this the first opening, which is maximised.
    db::programSettings()->remove(QStringLiteral("Window"));
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    // The Tree View is the only subwindow.
    const auto window = [this] { return gui_->main.mdiArea()->subWindowList().value(0); };
    QVERIFY(open(path_));
    QVERIFY(window()->isMaximized()); // the first time
    const auto leaveAndReopen = [&](const QRect& left) {
        // The window is given normal geometry, the project is closed, and deferred deletes are run
        // so the old window is gone before the view reopens.
        window()->showNormal();
        window()->setGeometry(left);
        gui_->main.menuItem(QStringLiteral("mnuCloseDB"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return open(path_) != nullptr;
    };
    gui_->main.resize(1280, 900);
    QVERIFY(leaveAndReopen(QRect(10, 10, 700, 450)));
    QVERIFY(!window()->isMaximized());
    // 700 by 450 is large enough to be kept at reopening.
    QCOMPARE(window()->size(), QSize(700, 450));
    QVERIFY(leaveAndReopen(QRect(10, 10, 519, 218))); // too small to work in: not kept
    QVERIFY(window()->isMaximized());
    // Left maximised, it reopens maximised.
    window()->showMaximized();
    gui_->main.menuItem(QStringLiteral("mnuCloseDB"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(open(path_));
    QVERIFY(window()->isMaximized());
}

// A Heading opened with thousands of Sub-Headings says on the status bar what it reads,
// and gives the bar back when done; a small one opens without a word.
void TestTreeView::bigHeading_saysWhatItReads()
{
    const jet::Database d = db();
    // 4500 Notes under the Heading Big, made by a recursive query, with the keys Sub 1 to Sub
    // 4500.
    d.execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                             "SELECT i + 1 FROM n WHERE i < 4500) SELECT 'Big', 'Sub ' || i FROM n"));
    frmTree* view = open(path_);
    QVERIFY(view);
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    QStringList seen;
    // Records panel 1's text at every paint while the Heading expands, then once more afterwards,
    // so the list is what a writer could see during the load.
    const auto open = [&](const QString& heading) {
        seen.clear();
        const auto note = [&] {
            const QString text = gui_->main.statusBar1()->panelText(1);
            // A text equal to the previous one is not recorded again.
            if (seen.isEmpty() || seen.last() != text)
                seen << text;
        };
        {
            // The spy lives only for the expansion, and a paint of any object counts.
            EventSpy spy(nullptr, QEvent::Paint, note);
            view->TreeView1->node(nodes::HeadingKey(heading))->setExpanded(true);
        }
        note();
    };
    open(QStringLiteral("Big"));
    QCOMPARE(view->TreeView1->node(nodes::HeadingKey(QStringLiteral("Big")))->childCount(), 4500);
    // The large Heading shows two loading texts, then the idle text. Alpha, which is small, shows
    // only the idle text.
    QCOMPARE(seen, (QStringList{QStringLiteral("Loading Sub-Headings ... "), QStringLiteral("Loading Links ... "),
                                QStringLiteral("Select Heading or SubH ")}));
    QVERIFY(gui_->main.progressBar1()->isHidden());
    open(QStringLiteral("Alpha"));
    QCOMPARE(seen, QStringList{QStringLiteral("Select Heading or SubH ")});
}

// Each save keeps the Note as it was; Note History shows them and restores one, as one
// step that Undo takes back.
void TestTreeView::noteHistory_listsTheSavedOverVersions_andRestoresOne()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two"));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    view->txtNote->setPlainText(QStringLiteral("Rewritten <badly> & lost"));
    // This save keeps the old text "Second" as a version.
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    click(view, QStringLiteral("A two"));
    // Inside the modal history window: one version, its entry ending with its text, that text in
    // the preview, then the Restore button.
    gui_->dialogs.onModal = [](QDialog& d) {
        auto& window = dynamic_cast<tree::frmNoteHistory&>(d);
        QCOMPARE(window.lstVersions->count(), 1);
        QVERIFY(window.lstVersions->item(0)->text().endsWith(QLatin1String("Second")));
        QCOMPARE(window.txtVersion->toPlainText(), QStringLiteral("Second"));
        window.cmdRestore->click();
    };
    gui_->main.menuItem(QStringLiteral("mnuNoteHistory"))->trigger();
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Second"));
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Second")});
    // Undo takes back the restore as one step, leaving the rewritten text.
    gui_->main.menuItem(QStringLiteral("mnuUndo"))->trigger();
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Rewritten <badly> & lost")});
}

// What was typed is kept beside the project every few seconds while a Note is edited; a
// program killed in the middle finds it again at the next opening, as an edit to save or
// cancel. A normal end of the edit leaves nothing behind.
void TestTreeView::editLeftByACrash_isOfferedAgain_neverSaved()
{
    // The record sits beside the project, named after it with a leading dot.
    const QString record = gui_->dir.filePath(QStringLiteral(".project.tdb.recovery"));
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two"));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    view->txtNote->setPlainText(QStringLiteral("An hour of typing & <more>"));
    gui_->main.picEditToolBar()->txtPageReference->setText(QStringLiteral("p. 12"));
    // Polled for up to 5 seconds while it is written during the edit.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 5000);
    // The program is killed here: the record stays as it was written.
    const QString left = gui_->dir.filePath(QStringLiteral("left.recovery"));
    // The record is copied before Cancel, which removes it. It is put back after the view is
    // discarded, as a killed program would leave it.
    QVERIFY(QFile::copy(record, left));
    gui_->main.menuItem(QStringLiteral("mnuCancel"))->trigger();
    QVERIFY(!QFileInfo::exists(record));
    // The Tree View is discarded without questions before the record returns.
    QVERIFY(app::DiscardViews({"frmTree"}));
    QVERIFY(QFile::rename(left, record));

    view = open(path_);
    // Reopening starts an edit of A two from the record, with a message naming the Note. The text
    // and page reference are restored while the project still holds the old text.
    QVERIFY(view->state.editMode);
    QVERIFY2(gui_->dialogs.last().text.startsWith(QStringLiteral("An unsaved edit of 'A two' from ")),
             qPrintable(gui_->dialogs.last().text));
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("An hour of typing & <more>"));
    QCOMPARE(gui_->main.picEditToolBar()->txtPageReference->text(), QStringLiteral("p. 12"));
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Second")});
    // Saving writes both fields and removes the record.
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT TextNote, PageReference FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("An hour of typing & <more>|p. 12")});
    QVERIFY(!QFileInfo::exists(record));
}

void TestTreeView::headingOnlyRow_showsNoChild()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("Gamma")); // a Heading with its own row only
    // Clicking the Heading adds no node for its null-key row.
    QCOMPARE(find(view, QStringLiteral("Gamma"))->childCount(), 0);
}

void TestTreeView::pendingEdit_isAskedAboutByEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("File, Exit") << "mnuExit";
    // "close" closes the frame itself; the other rows name menu items.
    QTest::newRow("the main window's close box") << "close";
    QTest::newRow("Close Database") << "mnuCloseDB";
    QTest::newRow("Close Database and Open Outline") << "mnuOutline";
}

void TestTreeView::pendingEdit_isAskedAboutByEveryWayOut()
{
    QFETCH(QString, way);
    gui_->main.show();
    frmTree* view = open(path_);
    click(view, QStringLiteral("A one"));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    view->txtNote->setPlainText(QStringLiteral("typed, not saved"));
    const auto leave = [&] {
        if (way == QLatin1String("close"))
            gui_->main.close();
        else
            gui_->main.menuItem(way)->trigger();
    };

    // No keeps everything as it was: the same window, edit mode, the typed text, the frame visible
    // and one subwindow.
    gui_->dialogs.answers << int(QMessageBox::No);
    leave();
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You have not saved your edits. Do you still want to close Database View?"));
    QCOMPARE(frmTree::instance(), view);
    QVERIFY(view->state.editMode);
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("typed, not saved"));
    QVERIFY(gui_->main.isVisible());
    QCOMPARE(gui_->main.mdiArea()->subWindowList().size(), 1);

    // Yes lets the way out go on; the view is then gone, replaced or hidden.
    gui_->dialogs.answers << int(QMessageBox::Yes);
    leave();
    QVERIFY(!frmTree::instance() || frmTree::instance() != view || !view->isVisible());
}

// In the writer's order the Data menu moves Headings and Sub-Headings; a Note saved in
// the Tree View is one step of the history, taken back whole.
void TestTreeView::ownOrder_moveUpAndDown_andANoteSaveUndone()
{
    // With the writer's own order turned on before opening, the tree follows the stored order
    // instead of sorting.
    db::SetKeepOwnOrder(db(), true);
    frmTree* view = open(path_);
    QVERIFY(view);
    QTreeWidgetItem* title = view->TreeView1->topLevelItem(0);
    const auto children = [](QTreeWidgetItem* parent) {
        QStringList names;
        for (int i = 0; i < parent->childCount(); ++i)
            names << parent->child(i)->text(0);
        return names;
    };
    QCOMPARE(children(title), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    view->TreeView1->setCurrentItem(find(view, QStringLiteral("Gamma")));
    // Two Move Up steps bring Gamma to the top.
    gui_->main.menuItem(QStringLiteral("mnuMoveUp"))->trigger();
    gui_->main.menuItem(QStringLiteral("mnuMoveUp"))->trigger();
    QCOMPARE(children(title), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // The order survives a rebuild from the project, so the moves were stored.
    tree::RefreshDataTree(*view); // as the project now lists them
    title = view->TreeView1->topLevelItem(0);
    QCOMPARE(children(title), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    view->TreeView1->setCurrentItem(find(view, QStringLiteral("A two")));
    // A two moves above A three, and OutlineOrder's level 2 rows follow.
    gui_->main.menuItem(QStringLiteral("mnuMoveUp"))->trigger();
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT Name FROM OutlineOrder WHERE Level = 2 ORDER BY Position")),
             (QStringList{QStringLiteral("A one"), QStringLiteral("A two"), QStringLiteral("A three")}));

    // A new Note goes right after the Sub-Heading selected, in the tree and in the project.
    click(view, QStringLiteral("A one"));
    // Called directly rather than through the menu; the new Note goes after A one, the clicked
    // Sub-Heading.
    tree::NewNote(*view);
    view->txtNote->setPlainText(QStringLiteral("Placed"));
    app::EditPanel& fields = *gui_->main.picEditToolBar();
    fields.DBComboSlots->setEditText(QStringLiteral("Alpha"));
    fields.txtKeys->setText(QStringLiteral("A new"));
    tree::SaveNote(*view);
    QCOMPARE(children(find(view, QStringLiteral("Alpha"))),
             (QStringList{QStringLiteral("A one"), QStringLiteral("A new"), QStringLiteral("A two"),
                          QStringLiteral("A three")}));
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT Name FROM OutlineOrder WHERE Level = 2 ORDER BY Position")),
             (QStringList{QStringLiteral("A one"), QStringLiteral("A new"), QStringLiteral("A two"),
                          QStringLiteral("A three")}));
    gui_->main.menuItem(QStringLiteral("mnuUndo"))->trigger(); // the Note and its place go together
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT COUNT(*) FROM Notes WHERE \"Key\" = 'A new'")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT Name FROM OutlineOrder WHERE Level = 2 ORDER BY Position")),
             (QStringList{QStringLiteral("A one"), QStringLiteral("A two"), QStringLiteral("A three")}));

    // A Note's edit, saved, then taken back: the row as it was.
    const QStringList before = fixtures::rows(db(), QStringLiteral("SELECT * FROM Notes ORDER BY NoteID"));
    click(view, QStringLiteral("B one"));
    tree::EditNote(*view);
    view->txtNote->setPlainText(QStringLiteral("Rewritten"));
    tree::SaveNote(*view);
    QVERIFY(fixtures::rows(db(), QStringLiteral("SELECT * FROM Notes ORDER BY NoteID")) != before);
    // The Undo item names the save and its Sub-Heading.
    QCOMPARE(gui_->main.menuItem(QStringLiteral("mnuUndo"))->text(), QStringLiteral("Und&o Save Note 'B one'"));
    gui_->main.menuItem(QStringLiteral("mnuUndo"))->trigger();
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT * FROM Notes ORDER BY NoteID")), before);
}

void TestTreeView::readOnlyNote_takesNoCommand_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("Tree View in navigation mode") << "tree";
    QTest::newRow("note window") << "note window";
    QTest::newRow("sample project's Datasheet") << "sample";
}

void TestTreeView::readOnlyNote_takesNoCommand()
{
    QFETCH(QString, where);
    const QString rowSql = QStringLiteral("SELECT Note, TextNote FROM Notes WHERE \"Key\" = 'A one'");
    QTextEdit* note = nullptr;
    // The project opened as the sample in Datasheet mode, whose Note field is read-only.
    if (where == QLatin1String("sample")) {
        db::ProgramState& s = db::programState();
        s.setProjectPath(path_);
        s.bQuickStart = true;
        s.bDatasheetMode = true;
        QVERIFY(sheet::OpenSheetView());
        note = sheet::frmSheetView::instance()->txtNote;
    } else {
        frmTree* view = open(path_);
        click(view, QStringLiteral("A one"));
        // The Note as this program writes it, so that a save of the same text changes nothing.
        tree::EditNote(*view);
        tree::SaveNote(*view);
        click(view, QStringLiteral("A one"));
        note = view->txtNote;
        if (where == QLatin1String("note window")) {
            // FileNew opens a note window for the current Note; its editor is found by object
            // name.
            tree::FileNew(*view);
            note = gui_->main.findChild<tree::frmNote*>()->findChild<QTextEdit*>(QStringLiteral("txtNote"));
        }
    }
    // The row as stored now is the baseline no command may change.
    const QStringList stored = fixtures::rows(db(), rowSql);
    QVERIFY(note->isReadOnly());
    gui_->main.show();
    QApplication::setActiveWindow(&gui_->main);
    note->setFocus();
    // Focus is put on the Note and polled, so the commands below reach it.
    QTRY_COMPARE(QApplication::focusWidget(), note);
    const QString html = note->toHtml();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Each editing and formatting command runs on a full selection, with text on the clipboard,
    // and the Note's HTML must stay the same.
    for (const char* command : {"mnuECut", "mnuEPaste", "mnuEDelete", "mnuETime", "mnuBold", "mnuItalic",
                                "mnuUnderline", "mnuStrikethrough", "mnuCenter", "mnuRight"}) {
        note->selectAll();
        gui_->main.menuItem(QString::fromLatin1(command))->trigger();
        QVERIFY2(note->toHtml() == html, command);
    }
    // In the Tree View, editing and saving the unchanged Note must write the same row. The
    // Datasheet is closed instead.
    if (frmTree* view = frmTree::instance()) {
        // What is shown then saved after Edit Note is the Note as it was.
        tree::EditNote(*view);
        tree::SaveNote(*view);
    } else {
        sheet::frmSheetView::instance()->close();
    }
    QCOMPARE(fixtures::rows(db(), rowSql), stored);
}

void TestTreeView::undoAndRedo_sayNothingFalse_andKeepThePlace()
{
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two"));
    tree::EditNote(*view);
    view->txtNote->setPlainText(QStringLiteral("Rewritten"));
    tree::SaveNote(*view);
    // Beta expanded and B one selected: Undo and Redo must leave this place as it is.
    find(view, QStringLiteral("Beta"))->setExpanded(true);
    click(view, QStringLiteral("B one"));
    // With no Note edited the Edit menu is hidden: the Data menu offers both.
    QVERIFY(!gui_->main.menuItem(QStringLiteral("mnuEdit"))->isVisible());
    const QList<QAction*> data = gui_->main.menu(QStringLiteral("mnuData"))->actions();
    QVERIFY(data.contains(gui_->main.menuItem(QStringLiteral("mnuUndo")))
            && data.contains(gui_->main.menuItem(QStringLiteral("mnuRedo"))));
    QVERIFY(gui_->main.menuItem(QStringLiteral("mnuUndo"))->isEnabled());
    // Neither command may show a box.
    const qsizetype boxes = gui_->dialogs.shown.size();
    for (const char* command : {"mnuUndo", "mnuRedo"}) {
        gui_->main.menuItem(QString::fromLatin1(command))->trigger();
        QCOMPARE(gui_->dialogs.shown.size(), boxes);
        QVERIFY(find(view, QStringLiteral("Beta"))->isExpanded());
        QCOMPARE(view->TreeView1->currentItem()->text(0), QStringLiteral("B one"));
        QCOMPARE(view->lblKey->text(), QStringLiteral("B one"));
        QCOMPARE(panel().txtKeys->text(), QStringLiteral("B one"));
        QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Βήτα"));
    }
    // Undo then Redo leaves the rewritten text stored.
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'A two'")),
             QStringList{QStringLiteral("Rewritten")});
}

void TestTreeView::lookupsByKey_readOnlyThePathTheyNeed()
{
    // A Heading Delta, third in order, with a non-ASCII Sub-Heading.
    fixtures::addNote(db(), QStringLiteral("Delta"), QStringLiteral("Émile Ünal"), QStringLiteral("Ü"));
    frmTree* view = open(path_);
    QTreeWidgetItem* title = view->TreeView1->topLevelItem(0);
    const auto unread = [title](int heading) { return controls::KeyedTree::childrenUnread(title->child(heading)); };
    QCOMPARE(title->child(2)->text(0), QStringLiteral("Delta"));
    // selectByKey reads the Heading on the way and expands it.
    QVERIFY(view->selectByKey(nodes::SubHeadingKey(QStringLiteral("Émile Ünal"))));
    QCOMPARE(view->TreeView1->currentItem()->text(0), QStringLiteral("Émile Ünal"));
    QVERIFY(title->child(2)->isExpanded());
    QVERIFY(view->selectByKey(nodes::SubHeadingKey(QStringLiteral("A two"))));
    QVERIFY(!view->TreeView1->findNode(nodes::SubHeadingKey(QStringLiteral("Nobody"))));
    // Nobody has no Sub-Heading node, only Link nodes. Alpha is read, while Beta stays unread.
    QVERIFY(!unread(0) && unread(1));

    // A New Note under a Heading not read yet is shown once, at its place.
    gui_->main.menuItem(QStringLiteral("mnuNew"))->trigger();
    panel().DBComboSlots->setEditText(QStringLiteral("Beta"));
    panel().txtKeys->setText(QStringLiteral("B middle"));
    view->txtNote->setPlainText(QStringLiteral("New"));
    gui_->main.menuItem(QStringLiteral("mnuSave"))->trigger();
    // Beta, unread before the save, is read once, with B middle at its sorted place and no
    // duplicate.
    QCOMPARE(dump(title->child(1)), (QStringList{
                                        QStringLiteral("Beta [level1beta]"),
                                        QStringLiteral("  B middle [level2b middle]"),
                                        QStringLiteral("  B one [level2b one]"),
                                        QStringLiteral("    A one [level3b onea one]"),
                                        QStringLiteral("    A two [level3b onea two]"),
                                        QStringLiteral("  http://example.org [level2http://example.org]"),
                                    }));
    // The new node is the current item.
    QCOMPARE(view->TreeView1->currentItem(), title->child(1)->child(0));
}

void TestTreeView::currentNode_followsKeysAndDrops()
{
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    frmTree* view = open(path_);
    controls::KeyedTree* t = view->TreeView1;
    // Everything is expanded except A one, so Down from A one reaches A three.
    t->expandAll();
    t->collapseItem(find(view, QStringLiteral("A one")));
    click(view, QStringLiteral("A one"));
    t->setFocus();
    // The arrow keys choose the next Sub-Heading as a click does: its Note, its fields, Edit Note.
    QTest::keyClick(t, Qt::Key_Down);
    QCOMPARE(t->currentItem(), find(view, QStringLiteral("A three")));
    QCOMPARE(panel().txtKeys->text(), QStringLiteral("A three"));
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Case twin"));
    QCOMPARE(view->state.currentNodeText, QStringLiteral("A three"));
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    QVERIFY(view->state.editMode);
    // Edit Note after a key selection asks nothing.
    QVERIFY(gui_->dialogs.texts().isEmpty());
    gui_->main.menuItem(QStringLiteral("mnuCancel"))->trigger();

    // After a drag with the mouse the dragged Sub-Heading is the one current node.
    const auto drag = [&](const QString& from, const QString& to) {
        QWidget* viewport = t->viewport();
        // Presses at the source's centre, sends one move with the left button held, and releases
        // over the target.
        const QPoint start = t->visualItemRect(find(view, from)).center();
        const QPoint end = t->visualItemRect(find(view, to)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    };
    for (const QString& target : {QStringLiteral("B one"), QStringLiteral("Beta")}) { // a Link; nothing
        drag(QStringLiteral("A three"), target);
        // Whichever the target, A three stays the only current and selected node, with its fields
        // and Note.
        QCOMPARE(t->currentItem(), find(view, QStringLiteral("A three")));
        QCOMPARE(t->selectedItems(), QList<QTreeWidgetItem*>{find(view, QStringLiteral("A three"))});
        QCOMPARE(view->state.currentNodeText, QStringLiteral("A three"));
        QCOMPARE(panel().txtKeys->text(), QStringLiteral("A three"));
        QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Case twin"));
    }
    // Only the drop on B one made a Link.
    QCOMPARE(
        fixtures::rows(db(), QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links WHERE KeyFrom = 'A three'")),
        QStringList{QStringLiteral("A three>B one")});

    // The new Link, chosen by the keys and deleted with the Delete key: both its nodes go,
    // and the window remembers neither; the next command works on.
    t->setFocus();
    t->expandItem(find(view, QStringLiteral("A three")));
    // Down from the expanded A three reaches its new Link node, whose search field is Link.
    QTest::keyClick(t, Qt::Key_Down);
    QCOMPARE(t->currentItem()->text(0), QStringLiteral("B one"));
    QCOMPARE(view->state.searchField, QStringLiteral("Link"));
    gui_->dialogs.answers << int(QMessageBox::Yes);
    // Delete, confirmed by Yes, removes the Link from the project.
    QTest::keyClick(t, Qt::Key_Delete);
    QCOMPARE(fixtures::rows(db(), QStringLiteral("SELECT COUNT(*) FROM Links WHERE KeyFrom = 'A three'")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(find(view, QStringLiteral("A three"))->childCount(), 0);
    // The window keeps no pointer to the deleted nodes.
    QVERIFY(!view->state.currentNode && !view->state.selectedNode);
    // New and Cancel must then run without touching them.
    gui_->main.menuItem(QStringLiteral("mnuNew"))->trigger();
    gui_->main.menuItem(QStringLiteral("mnuCancel"))->trigger();
}

void TestTreeView::moveToHeading_keepsTheSubHeadingChosen()
{
    frmTree* view = open(path_);
    QAction* move = gui_->main.menuItem(QStringLiteral("mnuMoveToHeading"));
    click(view, QStringLiteral("Beta"));
    // Disabled on a Heading, enabled on a Sub-Heading.
    QVERIFY(!move->isEnabled());
    click(view, QStringLiteral("A two"));
    QVERIFY(move->isEnabled());
    gui_->dialogs.answers << QStringLiteral("Gamma");
    move->trigger();
    // The list offers the other Headings, without A two's own Alpha.
    QCOMPARE(gui_->dialogs.offeredItems, (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    QTreeWidgetItem* moved = find(view, QStringLiteral("A two"));
    QCOMPARE(moved->parent()->text(0), QStringLiteral("Gamma"));
    // The moved node stays current with its fields and Note.
    QCOMPARE(view->TreeView1->currentItem(), moved);
    QCOMPARE(panel().txtKeys->text(), QStringLiteral("A two"));
    QCOMPARE(panel().DBComboSlots->currentText(), QStringLiteral("Gamma"));
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("Second"));
}

void TestTreeView::clipboard_carriesText()
{
    gui_->main.show();
    QApplication::setActiveWindow(&gui_->main);
    frmTree* view = open(path_);
    click(view, QStringLiteral("A two")); // "Second"
    gui_->main.menuItem(QStringLiteral("mnuEditNote"))->trigger();
    QTextEdit* note = view->txtNote;
    note->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), note);
    QClipboard* clipboard = QApplication::clipboard();
    const auto command = [this](const char* name) { gui_->main.menuItem(QString::fromLatin1(name))->trigger(); };

    clipboard->setText(QStringLiteral("before"));
    note->moveCursor(QTextCursor::End);
    command("mnuECopy"); // nothing selected: an empty text
    QCOMPARE(clipboard->text(), QString());
    QTextCursor c = note->textCursor();
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    note->setTextCursor(c);
    // Cut of the first three characters of "Second".
    command("mnuECut");
    QCOMPARE(clipboard->text(), QStringLiteral("Sec"));
    QCOMPARE(note->toPlainText(), QStringLiteral("ond"));

    // A paste brings the text of rich content, by the menu and by the keys alike.
    for (const bool keys : {false, true}) {
        // A new mime object on each pass, since the clipboard takes ownership of the one it is
        // given.
        auto* rich = new QMimeData;
        rich->setHtml(QStringLiteral("<b>bold</b><table><tr><td>cell</td></tr></table>"));
        rich->setText(QStringLiteral("bold cell"));
        clipboard->setMimeData(rich);
        note->moveCursor(QTextCursor::End);
        if (keys)
            QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
        else
            command("mnuEPaste");
        // Only the plain text is inserted: no bold and no table.
        QVERIFY2(note->toPlainText().endsWith(QStringLiteral("bold cell")), qPrintable(note->toPlainText()));
        QCOMPARE(note->textCursor().charFormat().fontWeight(), int(QFont::Normal));
        QVERIFY(!note->document()->toHtml().contains(QStringLiteral("<table")));
    }
}

void TestTreeView::untouchedEdit_endsWithoutAQuestion_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("change"); // "" for none
    // Each row opens an edit, optionally changes it, then clicks another Sub-Heading; only a
    // changed edit must ask.
    QTest::newRow("new Note, untouched") << "mnuNew"
                                         << "";
    QTest::newRow("edit, untouched") << "mnuEditNote"
                                     << "";
    QTest::newRow("edit, text typed") << "mnuEditNote"
                                      << "text";
    QTest::newRow("edit, page changed") << "mnuEditNote"
                                        << "page";
}

void TestTreeView::untouchedEdit_endsWithoutAQuestion()
{
    QFETCH(QString, command);
    QFETCH(QString, change);
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    frmTree* view = open(path_);
    view->TreeView1->expandAll();
    click(view, QStringLiteral("A one"));
    gui_->main.menuItem(command)->trigger();
    QVERIFY(view->state.editMode);
    // "text" types into the Note and "page" changes the page reference; an empty change leaves the
    // edit as it was opened.
    if (change == QLatin1String("text"))
        QTest::keyClicks(view->txtNote, QStringLiteral("more"));
    else if (change == QLatin1String("page"))
        panel().txtPageReference->setText(QStringLiteral("p. 12"));
    // A No is queued in case a question comes; an untouched edit must ask none.
    gui_->dialogs.answers << int(QMessageBox::No);
    QTreeWidget* t = view->TreeView1;
    // The way out is a mouse click on B one in the tree.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                      t->visualItemRect(find(view, QStringLiteral("B one"))).center());
    if (change.isEmpty()) {
        // Nothing to lose: the click goes on to the Sub-Heading clicked.
        QVERIFY(gui_->dialogs.texts().isEmpty());
        QVERIFY(!view->state.editMode);
        QCOMPARE(panel().txtKeys->text(), QStringLiteral("B one"));
    } else {
        QCOMPARE(gui_->dialogs.texts(),
                 QStringList{QStringLiteral("You have not saved your edits. Do you want to cancel the edits?")});
        QVERIFY(view->state.editMode);
    }
}

QTEST_MAIN(TestTreeView)
#include "tst_treeview.moc"
