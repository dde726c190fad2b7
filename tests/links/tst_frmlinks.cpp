/*
 * Drives the Links window and the Tree View's link-making paths against a small project that init
 * builds afresh for each test: one Heading, Essay, with four Sub-Headings whose names carry a
 * wildcard, double quotes and Greek letters, and one stored Link, Part one > Βήτα. Each test makes
 * a Sub-Heading the view's chosen node, opens a window on it and acts through the window's own
 * methods or real key presses. It then checks three things together: the Links table read back
 * through linkRows, the tree's Link nodes through hasNode, and the dialogs and sounds the
 * GuiSession logged. Heading and Sub-Heading node keys are level1 or level2 plus the lower-cased
 * name; a Link node's key is level3 plus both lower-cased ends, parent first.
 */
#include "app/mdiform1.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "links/frmlinks.h"
#include "platform/controls/keyedtree.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using links::frmLinks;
using tree::frmTree;

// The Links window on a Tree View of a small project, as the Data menu opens it.
class TestFrmLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a new session and a new project, so no Link, dialog or sound carries over
    // from the test before.
    void init();
    void cleanup();
    void opens_onlyOnASubHeading();
    void save_writesOnceAndShowsBothNodes();
    void delete_removesEitherDirectionAndBothNodes();
    void focus_choosesNoLink();
    void close_asksOnlyWithAPendingAddition();
    void drop_linksOnlyTwoDistinctSubHeadings_data();
    void drop_linksOnlyTwoDistinctSubHeadings();
    void deleteKey_removesOnlyLinks();

private:
    // Makes a Sub-Heading the Tree View's chosen node the way a click does, and returns the view
    // so a Links window can be built on it.
    frmTree* select(const QString& subHeading);
    // Reads every stored Link as KeyFrom>KeyTo, sorted by that text, through a new connection, so
    // each check sees what reached the file.
    QStringList linkRows()
    {
        return fixtures::rows(fixtures::open(path_),
                              QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links ORDER BY 1"));
    }
    // A Link shows as two level3 nodes, one under each end, so checks ask for both keys.
    bool hasNode(const QString& key) { return frmTree::instance()->TreeView1->hasNode(key); }
    // The Links window's list texts in their shown order.
    static QStringList listed(const frmLinks& w)
    {
        QStringList texts;
        for (int i = 0; i < w.DBListLinks->count(); ++i)
            texts << w.DBListLinks->item(i)->text();
        return texts;
    }

    // Owns the session and its folder, in which the project is made; dropped in cleanup.
    std::unique_ptr<GuiSession> gui_;
    // The project file init creates; linkRows reads it.
    QString path_;
};

void TestFrmLinks::init()
{
    gui_ = std::make_unique<GuiSession>();
    // The session comes first, since the project is made inside its folder.
    path_ = fixtures::newProject(gui_->dir.path());
    const jet::Database d = fixtures::open(path_);
    fixtures::addTitleRow(d, QStringLiteral("Rivers"));
    // Each name is later used as typed, in node keys and in queries.
    for (const char* key : {"Part*", "Part one", "Say \"hi\"", "Βήτα"})
        fixtures::addNote(d, QStringLiteral("Essay"), QString::fromUtf8(key), QStringLiteral("text"));
    // The one Link every test starts from; a Link made later brings linkRows to two rows.
    fixtures::addLink(d, QStringLiteral("Part one"), QStringLiteral("Βήτα"));
    // The path is recorded before OpenTreeView, which opens the project just named.
    db::programState().setProjectPath(path_);
    QVERIFY(tree::OpenTreeView());
}

// Dropping the session ends it before the next init makes a new one.
void TestFrmLinks::cleanup() { gui_.reset(); }

frmTree* TestFrmLinks::select(const QString& subHeading)
{
    frmTree* view = frmTree::instance();
    // Sub-Heading keys are level2 plus the lower-cased name, so Say "hi" is found as level2say
    // "hi".
    QTreeWidgetItem* node = view->TreeView1->node(QStringLiteral("level2") + subHeading.toLower());
    view->TreeView1->setCurrentItem(node);
    // Both the widget's current item and the view's own record of the chosen node are set before
    // the click handler runs.
    view->state.selectedNode = node;
    view->TreeView1_NodeClick(node);
    return view;
}

void TestFrmLinks::opens_onlyOnASubHeading()
{
    frmTree* view = frmTree::instance();
    // A Heading is chosen first, and the Links window is refused with a message instead of
    // opening.
    view->TreeView1_NodeClick(view->TreeView1->node(QStringLiteral("level1essay")));
    links::OpenLinks(*view);
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You cannot work with links here."));
    select(QStringLiteral("Part*"));
    // On a Sub-Heading the window opens modally; the session logs it by its class name.
    links::OpenLinks(*view);
    QCOMPARE(gui_->dialogs.last().kind, QStringLiteral("modal"));
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("frmLinks"));
    // A name with a wildcard lists only its own Links, and is never offered to itself.
    frmLinks w(*view);
    // The label shows the chosen Sub-Heading as stored, asterisk and all.
    QCOMPARE(w.lblKeyFrom->text(), QStringLiteral("Part*"));
    // Empty: the fixture's Link, Part one > Βήτα, would be listed here only if Part* were taken as
    // a pattern.
    QCOMPARE(listed(w), QStringList());
    QStringList offered;
    for (int i = 0; i < w.DBComboAddLink->count(); ++i)
        offered << w.DBComboAddLink->itemText(i);
    // The other three Sub-Headings are offered; Part* itself is not.
    QCOMPARE(offered, (QStringList{QStringLiteral("Part one"), QStringLiteral("Say \"hi\""), QStringLiteral("Βήτα")}));
    // Before anything is chosen, only Add is on.
    QVERIFY(w.cmdAddLink->isEnabled() && !w.cmdSaveLink->isEnabled() && !w.cmdZapLink->isEnabled());
    // The sample project's Links are shown, never changed.
    db::programState().bQuickStart = true;
    frmLinks sample(*select(QStringLiteral("Βήτα")));
    // Βήτα lists Part one although the Link is stored from Part one, so the list reads both
    // directions.
    QCOMPARE(listed(sample), QStringList{QStringLiteral("Part one")});
    sample.DBListLinks->setCurrentRow(0);
    // ChooseLink is called as a click calls it; even with a Link chosen, Add and Delete stay off.
    sample.ChooseLink(false);
    QVERIFY(!sample.cmdAddLink->isEnabled() && !sample.cmdZapLink->isEnabled());
}

void TestFrmLinks::save_writesOnceAndShowsBothNodes()
{
    frmLinks w(*select(QStringLiteral("Say \"hi\"")));
    // AddLink opens a pending addition: Save on and Add off until it ends.
    w.AddLink();
    QVERIFY(w.cmdSaveLink->isEnabled() && !w.cmdAddLink->isEnabled());
    // An empty entry is refused with a message and the addition stays open.
    w.DBComboAddLink->setEditText(QString());
    w.SaveLink();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a Link."));
    QVERIFY(w.cmdSaveLink->isEnabled()); // still adding
    w.DBComboAddLink->setEditText(QStringLiteral("Βήτα"));
    w.SaveLink();
    // Sorted by text, the new row Say "hi">Βήτα follows Part one>Βήτα; it is stored from the
    // window's Sub-Heading to the one entered.
    QCOMPARE(linkRows(), (QStringList{QStringLiteral("Part one>Βήτα"), QStringLiteral("Say \"hi\">Βήτα")}));
    // Both Link nodes appear at once, without a refresh: level3 plus the two lower-cased names, in
    // each order.
    QVERIFY(hasNode(QStringLiteral("level3say \"hi\"βήτα")));
    QVERIFY(hasNode(QStringLiteral("level3βήταsay \"hi\"")));
    QCOMPARE(listed(w), QStringList{QStringLiteral("Βήτα")});
    // One sound for the one saved Link; the refused empty entry played none.
    QCOMPARE(gui_->desktop.sounds.size(), 1);
    // Its own name, in any letter case, is no Link.
    w.AddLink();
    // The window's own name in upper case is still its own name and gets the duplicate message.
    w.DBComboAddLink->setEditText(QStringLiteral("SAY \"HI\""));
    w.SaveLink();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading."));
    // Still the two rows from before.
    QCOMPARE(linkRows().size(), 2);
    // The same pair again, either way round: one row, one pair of nodes.
    w.AddLink();
    // Βήτα again: the pair already stored is refused in the same words.
    w.DBComboAddLink->setEditText(QStringLiteral("Βήτα"));
    w.SaveLink();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading."));
    QCOMPARE(linkRows().size(), 2);
    // A refused save also ends the addition: Add back on, Save off.
    QVERIFY(w.cmdAddLink->isEnabled() && !w.cmdSaveLink->isEnabled());
    // The other end lists it too.
    frmLinks other(*select(QStringLiteral("Βήτα")));
    // Both rows end at Βήτα, so its window lists both far ends.
    QCOMPARE(listed(other), (QStringList{QStringLiteral("Part one"), QStringLiteral("Say \"hi\"")}));
}

void TestFrmLinks::delete_removesEitherDirectionAndBothNodes()
{
    frmLinks w(*select(QStringLiteral("Βήτα"))); // the Link is stored as Part one > Βήτα
    // No Link chosen yet: ZapLink stops with a message and deletes nothing.
    w.ZapLink();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a Link."));
    QCOMPARE(linkRows().size(), 1);
    // Chosen with the keys, as a click chooses it: Space on the one Link there is.
    w.show();
    QApplication::setActiveWindow(&w);
    w.DBListLinks->setFocus();
    QTRY_VERIFY(w.DBListLinks->hasFocus());
    QTest::keyClick(w.DBListLinks, Qt::Key_Space);
    // Row 0 is the only Link, Part one.
    QCOMPARE(w.DBListLinks->currentRow(), 0);
    QVERIFY(w.cmdZapLink->isEnabled());
    // Answers are queued before the call that asks; No leaves the row in place.
    gui_->dialogs.answers.enqueue(int(QMessageBox::No));
    w.ZapLink();
    QCOMPARE(linkRows().size(), 1);
    gui_->dialogs.answers.enqueue(int(QMessageBox::Yes));
    w.ZapLink();
    // With Yes the Link goes although this window is on its KeyTo end.
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Are you sure want to delete this link?"));
    QCOMPARE(linkRows(), QStringList());
    // Both Link nodes go with the row.
    QVERIFY(!hasNode(QStringLiteral("level3part oneβήτα")));
    QVERIFY(!hasNode(QStringLiteral("level3βήταpart one")));
    QCOMPARE(listed(w), QStringList());
    // With nothing left to choose, Delete is off again.
    QVERIFY(!w.cmdZapLink->isEnabled());
}

// Delete Link stays off until a Link is chosen by a click or a key that moves, and is
// off again after a deletion, with the keyboard still in the list.
void TestFrmLinks::focus_choosesNoLink()
{
    // A second Link, stored from Βήτα, so the list has two rows and a key has somewhere to move.
    fixtures::addLink(fixtures::open(path_), QStringLiteral("Βήτα"), QStringLiteral("Part*"));
    frmTree* view = select(QStringLiteral("Βήτα"));
    // The note the Tree View shows, kept to prove that focusing the list chose nothing.
    const QString shown = view->txtNote->toPlainText();
    frmLinks w(*view);
    w.show();
    QApplication::setActiveWindow(&w);
    w.DBListLinks->setFocus();
    QTRY_VERIFY(w.DBListLinks->hasFocus());
    QCOMPARE(listed(w).size(), 2);
    // Focus alone: Delete stays off and the view's note is unchanged.
    QVERIFY(!w.cmdZapLink->isEnabled());
    QCOMPARE(view->txtNote->toPlainText(), shown);
    // Down moves the current row, which counts as a choice.
    QTest::keyClick(w.DBListLinks, Qt::Key_Down);
    QVERIFY(w.cmdZapLink->isEnabled());
    gui_->dialogs.answers.enqueue(int(QMessageBox::Yes));
    // The button goes through the same confirmation, answered Yes from the queue.
    w.cmdZapLink->click();
    QCOMPARE(listed(w).size(), 1);
    QVERIFY(w.DBListLinks->hasFocus());
    QVERIFY(!w.cmdZapLink->isEnabled());
}

void TestFrmLinks::close_asksOnlyWithAPendingAddition()
{
    frmLinks w(*select(QStringLiteral("Part one")));
    w.show();
    // Nothing pending: the window closes without a question.
    QVERIFY(w.close());
    // Dialogs shown so far, so the check below counts exactly one question.
    const int asked = int(gui_->dialogs.shown.size());
    w.show();
    w.AddLink();
    gui_->dialogs.answers.enqueue(int(QMessageBox::No));
    // No keeps the window open, and close() returns false.
    QVERIFY(!w.close());
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("You have not saved your edits. Do you still want to exit Links?"));
    QCOMPARE(int(gui_->dialogs.shown.size()), asked + 1);
    gui_->dialogs.answers.enqueue(int(QMessageBox::Yes));
    // Yes closes it and the pending addition is dropped: still only the fixture's Link.
    QVERIFY(w.close());
    QCOMPARE(linkRows().size(), 1);
}

void TestFrmLinks::drop_linksOnlyTwoDistinctSubHeadings_data()
{
    QTest::addColumn<QString>("dragged"); // node keys; "" for empty space
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("links");
    // Only a Sub-Heading dropped on a different Sub-Heading makes a Link; every other row must
    // leave the fixture's one Link alone.
    QTest::newRow("Sub-Heading onto Sub-Heading") << "level2say \"hi\""
                                                  << "level2part*" << true;
    QTest::newRow("onto itself") << "level2part*"
                                 << "level2part*" << false;
    QTest::newRow("Heading onto Sub-Heading") << "level1essay"
                                              << "level2part*" << false;
    QTest::newRow("Sub-Heading onto Heading") << "level2part*"
                                              << "level1essay" << false;
    // The Link node under Part one.
    QTest::newRow("Link node onto Sub-Heading") << "level3part oneβήτα"
                                                << "level2part*" << false;
    // The tree's top node is found by the key Title.
    QTest::newRow("Title onto Sub-Heading") << "Title"
                                            << "level2part*" << false;
    QTest::newRow("onto empty space") << "level2part*"
                                      << "" << false;
}

void TestFrmLinks::drop_linksOnlyTwoDistinctSubHeadings()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, links);
    frmTree* view = frmTree::instance();
    controls::KeyedTree* t = view->TreeView1;
    // An empty target stands for a drop on empty space and is passed as nullptr.
    view->DropOn(t->findNode(dragged), target.isEmpty() ? nullptr : t->findNode(target));
    // Two rows when a Link is made, otherwise only the fixture's.
    QCOMPARE(linkRows().size(), links ? 2 : 1);
    // Refused drops are silent: no dialog in any row.
    QCOMPARE(gui_->dialogs.texts(), QStringList());
    if (links) {
        // Stored from the dragged node to the target.
        QCOMPARE(linkRows().last(), QStringLiteral("Say \"hi\">Part*"));
        QVERIFY(hasNode(QStringLiteral("level3say \"hi\"part*")) && hasNode(QStringLiteral("level3part*say \"hi\"")));
        // The same drop again: the message, nothing more.
        view->DropOn(t->findNode(target), t->findNode(dragged));
        QCOMPARE(gui_->dialogs.texts(),
                 QStringList{QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading.")});
        QCOMPARE(linkRows().size(), 2);
    }
}

void TestFrmLinks::deleteKey_removesOnlyLinks()
{
    frmTree* view = select(QStringLiteral("Βήτα"));
    // Delete on a Sub-Heading is refused with a message and removes nothing.
    QTest::keyClick(view->TreeView1, Qt::Key_Delete);
    QVERIFY(gui_->dialogs.last().text.startsWith(QLatin1String("You can only delete Links using the Delete Key.")));
    QCOMPARE(linkRows().size(), 1);
    // The Link hangs under Βήτα as Part one; it is stored the other way round.
    QTreeWidgetItem* link = view->TreeView1->node(QStringLiteral("level3βήταpart one"));
    view->TreeView1->setCurrentItem(link);
    view->TreeView1_NodeClick(link);
    // Yes is queued before the key that asks.
    gui_->dialogs.answers.enqueue(int(QMessageBox::Yes));
    QTest::keyClick(view->TreeView1, Qt::Key_Delete);
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Are you sure want to delete this link?"));
    // The stored row Part one>Βήτα goes though it was reached from the Βήτα end.
    QCOMPARE(linkRows(), QStringList());
    QVERIFY(!hasNode(QStringLiteral("level3βήταpart one")) && !hasNode(QStringLiteral("level3part oneβήτα")));
}

// QTEST_MAIN gives the test its own main and application object; the moc include builds the slots
// declared here.
QTEST_MAIN(TestFrmLinks)
#include "tst_frmlinks.moc"
