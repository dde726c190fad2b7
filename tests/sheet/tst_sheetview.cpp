/*
 * Drives the Datasheet View through the real main window inside a GuiSession. Tests switch to it
 * from the Tree View, type into the grid's cell editor and the Note editor below it, move between
 * rows with keys and the navigation bar, press Delete, and work the filter dialog. Message boxes
 * are caught in gui_->dialogs, which records each box shown and takes its answers from a queue.
 * Tests therefore check the texts shown as well as the database, read back through new
 * connections. open sets the program state before ShowChosenView, and cleanup destroys the session
 * so each test starts with a new main window.
 */
#include "app/editpanel.h"
#include "app/mdiform1.h"
#include "app/viewdispatch.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/controls/navigationbar.h"
#include "platform/controls/panelstatusbar.h"
#include "sheet/frmsearchsheet.h"
#include "sheet/frmsheetview.h"
#include "sheet/notessheetmodel.h"
#include "sheet/sheetview.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using sheet::frmSearchSheet;
using sheet::frmSheetView;

class TestSheetView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void switchesWithTheTreeView();
    void emptyAndOlderProjects_openWithoutAMessage_data();
    void emptyAndOlderProjects_openWithoutAMessage();
    void edits_writtenWhenTheRowChanges();
    void refusedEdit_keepsTheTypingAndTheRow();
    void deleteKey_data();
    void deleteKey();
    void filterSheet();
    void formatting_actsOnTheDatasheetsEditor();

private:
    frmSheetView* open(const QString& path);
    QStringList rows(const QString& sql) { return fixtures::rows(fixtures::open(path_), sql); }
    // Finds a toolbar action by its key; item finds a menu action by its menu name.
    QAction* button(const char* key) { return gui_->main.toolButton(QString::fromLatin1(key)); }
    QAction* item(const char* name) { return gui_->main.menuItem(QString::fromLatin1(name)); }
    QString panel(int n) { return gui_->main.statusBar1()->panelText(n); }
    // Sets the current cell directly, without a click, so no editor opens.
    void select(frmSheetView* view, int row, int column)
    {
        view->DBGridDataheet->setCurrentIndex(view->model()->index(row, column));
    }
    void typeInCell(frmSheetView* view, const QString& text);

    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

void TestSheetView::init()
{
    gui_ = std::make_unique<GuiSession>();
    // Shown first, because isVisible on the toolbar buttons and menus is only true inside a
    // visible window.
    gui_->main.show();
    path_ = fixtures::newProject(gui_->dir.path());
    const jet::Database d = fixtures::open(path_);
    // The title row gives the window title; the link from Rhine to Constance makes Rhine the
    // linked Note in the Delete tests.
    fixtures::addTitleRow(d, QStringLiteral("Sheet \"test\""));
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Rhine"), QStringLiteral("long"));
    fixtures::addNote(d, QStringLiteral("Lakes"), QStringLiteral("Constance"), QStringLiteral("deep"));
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Danube \"blue\""), QStringLiteral("wide"));
    fixtures::addLink(d, QStringLiteral("Rhine"), QStringLiteral("Constance"));
}

void TestSheetView::cleanup() { gui_.reset(); }

frmSheetView* TestSheetView::open(const QString& path)
{
    // The path, the view choice and the datasheet flag together make ShowChosenView open the
    // Datasheet View and not the Tree View.
    db::ProgramState& s = db::programState();
    s.setProjectPath(path);
    s.iViewChoice = db::DatasheetViewChoice;
    s.bDatasheetMode = true;
    // Returns null unless the view reports Opened, so every caller checks the result with QVERIFY.
    return app::ShowChosenView() == app::ViewOutcome::Opened ? frmSheetView::instance() : nullptr;
}

void TestSheetView::typeInCell(frmSheetView* view, const QString& text)
{
    QTableView* grid = view->DBGridDataheet;
    grid->setFocus();
    // F2 opens the grid's editor, a QLineEdit created inside the viewport.
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(text); // keyClicks knows no letters beyond ASCII
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid takes the cell's text after the key
    // Deletes the closed editor now, so the next findChild cannot return the old editor in place
    // of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSheetView::switchesWithTheTreeView()
{
    db::programState().setProjectPath(path_);
    QVERIFY(tree::OpenTreeView());
    // Starts from an open Tree View, so the menu item has to swap one view for the other.
    item("mnuDatasheet")->trigger();
    frmSheetView* view = frmSheetView::instance();
    QVERIFY(view);
    // Polls, because the Tree View closes only after events have been processed.
    QTRY_VERIFY(!tree::frmTree::instance());
    QVERIFY(db::programState().bDatasheetMode);
    QCOMPARE(view->windowTitle(), QStringLiteral("Datasheet View of Sheet \"test\""));
    QCOMPARE(panel(1), QStringLiteral("Datasheet View"));
    QCOMPARE(panel(4),
             QStringLiteral("Adjust row height and column widths by holding down right mouse button and dragging."));
    QVERIFY(view->DataRecords->caption().startsWith(QLatin1String("|< begining     < previous record/save current")));
    QVERIFY(view->DataRecords->caption().endsWith(QLatin1String("next record/save current >    new/end >|")));
    QCOMPARE(view->DataRecords->caption().size(), 11 + 5 + 30 + 96 + 26 + 4 + 10);
    // Formatting buttons and the filter button appear with the Datasheet View; the link button is
    // hidden and the project and Note buttons are disabled.
    for (const char* key : {"bold", "italic", "underline", "strikethru", "left", "center", "right", "datasheetFilter"})
        QVERIFY2(button(key)->isVisible(), key);
    QVERIFY(!button("link")->isVisible());
    for (const char* key : {"newdb", "opendb", "newnote", "editnote", "saveas", "search"})
        QVERIFY2(!button(key)->isEnabled(), key);
    QVERIFY(item("mnuFilter")->isVisible());
    QVERIFY(item("mnuCloseDSheet")->isVisible() && item("mnuCloseDSheet")->isEnabled());
    QVERIFY(!item("mnuData")->isVisible() && !item("mnuOutline")->isVisible());
    QVERIFY(!gui_->main.picEditToolBar()->isVisible());
    // The Notes in outline order, the first one below the grid.
    QCOMPARE(view->model()->index(0, db::ColSubHeading).data().toString(), QStringLiteral("Constance"));
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("deep"));

    // Going back to the Tree View undoes each toolbar, menu and mode change checked above.
    item("mnuCloseDSOpenDB")->trigger();
    QVERIFY(!frmSheetView::instance());
    QVERIFY(tree::frmTree::instance());
    QVERIFY(!db::programState().bDatasheetMode);
    QVERIFY(!button("bold")->isVisible());
    QVERIFY(!item("mnuFilter")->isVisible());
    QVERIFY(!item("mnuCloseDSheet")->isVisible());
    // The whole switch back and forth runs without a single message box.
    QVERIFY(gui_->dialogs.shown.isEmpty());
}

void TestSheetView::emptyAndOlderProjects_openWithoutAMessage_data()
{
    QTest::addColumn<bool>("older");
    QTest::newRow("empty project") << false;
    QTest::newRow("project without TextNote") << true;
}

void TestSheetView::emptyAndOlderProjects_openWithoutAMessage()
{
    QFETCH(bool, older);
    // Either a new, empty project or an older one without the TextNote column; both start with no
    // Notes.
    const QString path = older ? fixtures::olderProject(gui_->dir.path())
                               : fixtures::newProject(gui_->dir.path(), QStringLiteral("empty.tdb"));
    fixtures::addTitleRow(fixtures::open(path), QStringLiteral("T"));
    frmSheetView* view = open(path);
    QVERIFY(view);
    QVERIFY(gui_->dialogs.shown.isEmpty());
    QCOMPARE(view->model()->noteCount(), 0);
    // A first Note typed into the empty row.
    select(view, 0, db::ColHeading);
    typeInCell(view, QStringLiteral("Ünïcode"));
    QTest::keyClicks(view->txtNote, QStringLiteral("first words"));
    // The Previous button writes the pending row before it moves.
    view->DataRecords->findChild<QToolButton*>(QStringLiteral("cmdPrevious"))->click();
    // Joining an empty list gives an empty string, so this shows that no message was shown.
    QCOMPARE(gui_->dialogs.texts().join("/"), QString());
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT Slot, Note LIKE '{\\rtf*' FROM Notes")),
             QStringList({"Ünïcode|1"}));
    QCOMPARE(view->model()->noteCount(), 1);
    // On to a fresh empty row, where Down writes the next one.
    QVERIFY(view->model()->isNewRow(view->currentRow()));
    QVERIFY(view->txtNote->toPlainText().isEmpty());
    typeInCell(view, QStringLiteral("Second"));
    // Down from the empty row writes "Second" and moves on to the next empty row, index 2.
    QTest::keyClick(view->DBGridDataheet, Qt::Key_Down);
    QCOMPARE(view->model()->noteCount(), 2);
    QCOMPARE(view->currentRow(), 2);
}

void TestSheetView::edits_writtenWhenTheRowChanges()
{
    frmSheetView* view = open(path_);
    QVERIFY(view);
    // Rows sort as Constance, Danube "blue", Rhine, so row 1 is Danube.
    select(view, 1, db::ColPageRef); // Danube
    typeInCell(view, QStringLiteral("pp. 3-4"));
    view->txtNote->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->txtNote, QStringLiteral(" & <more>"));
    const QString sql =
        QStringLiteral("SELECT PageReference, TextNote FROM Notes WHERE Slot = 'Rivers' ORDER BY \"Key\"");
    // Ordered by "Key", Danube comes before Rhine; nothing is written while the cursor stays on
    // the row.
    QCOMPARE(rows(sql), QStringList({"<null>|wide", "<null>|long"}));
    // Down writes the grid cell and the Note text together, then loads the next row's Note.
    QTest::keyClick(view->DBGridDataheet, Qt::Key_Down);
    QCOMPARE(view->currentRow(), 2);
    QCOMPARE(rows(sql), QStringList({"pp. 3-4|wide & <more>", "<null>|long"}));
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("long"));
    // The navigation bar moves and writes the same way.
    view->txtNote->selectAll();
    QTest::keyClicks(view->txtNote, QStringLiteral("longest"));
    // First writes the changed Note of row 2 before it jumps to row 0.
    view->DataRecords->findChild<QToolButton*>(QStringLiteral("cmdFirst"))->click();
    QCOMPARE(view->currentRow(), 0);
    QCOMPARE(rows(sql), QStringList({"pp. 3-4|wide & <more>", "<null>|longest"}));
    QVERIFY(gui_->dialogs.shown.isEmpty());
}

void TestSheetView::refusedEdit_keepsTheTypingAndTheRow()
{
    frmSheetView* view = open(path_);
    QVERIFY(view);
    const QStringList before = rows(QStringLiteral("SELECT * FROM Notes ORDER BY NoteID"));
    select(view, 0, db::ColSubHeading);
    // Constance renamed to "RHINE" collides with Rhine without regard to case.
    typeInCell(view, QStringLiteral("RHINE"));
    view->txtNote->moveCursor(QTextCursor::Start);
    QTest::keyClicks(view->txtNote, QStringLiteral("kept "));
    // Leaving the row tries the write, which is refused.
    QTest::keyClick(view->DBGridDataheet, Qt::Key_Down);
    QCOMPARE(gui_->dialogs.shown.size(), 1);
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Incorrect entry. Try again"));
    QCOMPARE(gui_->dialogs.last().title, QStringLiteral("Thesaro 32 Data Entry Error"));
    QCOMPARE(gui_->dialogs.last().icon, QMessageBox::Warning);
    // The refusal keeps the cursor on the row and leaves what was typed in both the grid and the
    // Note editor.
    QCOMPARE(view->currentRow(), 0);
    QCOMPARE(view->model()->index(0, db::ColSubHeading).data().toString(), QStringLiteral("RHINE"));
    QVERIFY(view->txtNote->toPlainText().startsWith(QLatin1String("kept ")));
    // Nothing of the row reached the database.
    QCOMPARE(rows(QStringLiteral("SELECT * FROM Notes ORDER BY NoteID")), before);
    // Put right, it is written.
    typeInCell(view, QStringLiteral("Bodensee"));
    QTest::keyClick(view->DBGridDataheet, Qt::Key_Down);
    QCOMPARE(gui_->dialogs.shown.size(), 1);
    QCOMPARE(view->currentRow(), 1);
    // The Note text typed before the refusal is written along with the rename, and the link's
    // KeyTo follows the new key.
    QCOMPARE(rows(QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = 'Bodensee'")), QStringList({"kept deep"}));
    QCOMPARE(rows(QStringLiteral("SELECT KeyTo FROM Links")), QStringList({"Bodensee"}));
    // Esc undoes a row's changes.
    typeInCell(view, QStringLiteral("undone"));
    // Esc throws away every pending change of the row, and the cell shows the stored Sub-Heading
    // again.
    QTest::keyClick(view->DBGridDataheet, Qt::Key_Escape);
    QVERIFY(!view->model()->hasPendingChange());
    QCOMPARE(view->model()->index(1, db::ColSubHeading).data().toString(), QStringLiteral("Danube \"blue\""));
}

void TestSheetView::deleteKey_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("notesLeft");
    // Row 2 is Rhine, which has a link; the delete is refused with a notice, so the queued Yes
    // deletes nothing and three Notes remain.
    QTest::newRow("linked") << 2 << int(QMessageBox::Yes)
                            << "You must delete all links for this note before you can delete the note." << 3;
    // Row 1, Danube, has no link, so the box asks for confirmation; only Yes removes the Note.
    QTest::newRow("not linked, No") << 1 << int(QMessageBox::No) << "Are you sure you want to delete this note?" << 3;
    QTest::newRow("not linked, Yes") << 1 << int(QMessageBox::Yes) << "Are you sure you want to delete this note?" << 2;
}

void TestSheetView::deleteKey()
{
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(int, notesLeft);
    frmSheetView* view = open(path_);
    QVERIFY(view);
    select(view, row, db::ColHeading);
    // Queued before the key press, so the box that Delete opens returns this answer.
    gui_->dialogs.answers << answer;
    view->DBGridDataheet->setFocus();
    QTest::keyClick(view->DBGridDataheet, Qt::Key_Delete);
    QCOMPARE(gui_->dialogs.texts(), QStringList({message}));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM Notes")), QStringList({QString::number(notesLeft)}));
    QCOMPARE(view->model()->noteCount(), notesLeft);
    // The Note shown is the one of the row now current.
    const QString shown = view->txtNote->toPlainText();
    const QString current = view->model()->index(view->currentRow(), db::ColSubHeading).data().toString();
    // Single quotes are doubled so that the Sub-Heading fits inside the SQL string literal.
    QCOMPARE(rows(QStringLiteral("SELECT TextNote FROM Notes WHERE \"Key\" = '%1'")
                      .arg(QString(current).replace('\'', "''"))),
             QStringList({shown}));
}

void TestSheetView::filterSheet()
{
    frmSheetView* view = open(path_);
    QVERIFY(view);
    QCOMPARE(item("mnuFilter")->text(), QStringLiteral("&Filter..."));
    button("datasheetFilter")->trigger();
    frmSearchSheet* filter = frmSearchSheet::instance();
    QVERIFY(filter);
    QCOMPARE(filter->windowTitle(), QStringLiteral("Thesaro ME Datasheet Filter"));
    // Two Headings, Lakes and Rivers, fill the Heading combo.
    QCOMPARE(filter->DBComboSlots->count(), 2);
    QCOMPARE(filter->DBComboKeys->itemText(1), QStringLiteral("Danube \"blue\""));

    // With both combos empty, each button shows a message instead of filtering.
    filter->cmdHeading->click();
    QCOMPARE(gui_->dialogs.texts(), QStringList({"You have not entered a Heading."}));
    filter->cmdSubHeading->click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a Sub Heading."));

    // The typed text is wrapped as "*IVE*", so it matches "Rivers" without regard to case and two
    // Notes remain.
    filter->DBComboSlots->setEditText(QStringLiteral("IVE"));
    filter->cmdHeading->click();
    QCOMPARE(view->model()->noteCount(), 2);
    QCOMPARE(panel(2), QStringLiteral(" Heading Filter:"));
    QCOMPARE(panel(3), QStringLiteral("IVE"));
    QCOMPARE(view->model()->filter().pattern, QStringLiteral("*IVE*"));
    // The bold button marks which kind of filter is in force.
    QVERIFY(filter->cmdHeading->font().bold() && !filter->cmdSubHeading->font().bold());

    // A new filter replaces the one before; a quote is only a character.
    filter->DBComboKeys->setEditText(QStringLiteral("\"blue"));
    filter->cmdSubHeading->click();
    QCOMPARE(view->model()->noteCount(), 1);
    QCOMPARE(view->txtNote->toPlainText(), QStringLiteral("wide"));
    QCOMPARE(panel(2), QStringLiteral("SubH Filter:"));
    QVERIFY(!filter->cmdHeading->font().bold() && filter->cmdSubHeading->font().bold());

    // Clear shows all Notes again and empties the combos, but the dialog stays open.
    filter->cmdClear->click();
    QCOMPARE(view->model()->noteCount(), 3);
    QVERIFY(filter->DBComboKeys->currentText().isEmpty());
    QVERIFY(panel(2).isEmpty() && panel(3).isEmpty());
    QVERIFY(frmSearchSheet::instance());

    // Closing the filter removes it; closing the Datasheet View closes the filter.
    filter->DBComboSlots->setEditText(QStringLiteral("Lakes"));
    filter->cmdHeading->click();
    QCOMPARE(view->model()->noteCount(), 1);
    // Cancel both closes the dialog and removes its filter.
    filter->cmdCancel->click();
    QVERIFY(!frmSearchSheet::instance());
    QCOMPARE(view->model()->noteCount(), 3);
    item("mnuFilter")->trigger();
    QVERIFY(frmSearchSheet::instance());
    item("mnuCloseDSheet")->trigger();
    QVERIFY(!frmSheetView::instance());
    QVERIFY(!frmSearchSheet::instance());
    // Only the two "not entered" messages were shown in the whole test.
    QCOMPARE(gui_->dialogs.shown.size(), 2);
}

void TestSheetView::formatting_actsOnTheDatasheetsEditor()
{
    frmSheetView* view = open(path_);
    QVERIFY(view);
    QTextEdit* note = view->txtNote;
    // Focus has to be in the Note editor for the formatting menu items to act on it.
    note->setFocus();
    note->setPlainText(QStringLiteral("bold plain"));
    QTextCursor c = note->textCursor();
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    note->setTextCursor(c);
    // Only "bold", characters 0 to 4, is selected, so the whole selection turns bold and the
    // button is checked.
    item("mnuBold")->trigger();
    QVERIFY(button("bold")->isChecked());
    // Time/Date is for the Tree View's Note only.
    item("mnuETime")->trigger();
    // The text is unchanged: nothing was inserted.
    QCOMPARE(note->toPlainText(), QStringLiteral("bold plain"));

    // Partly bold: the mixed state, drawn and told to screen readers.
    c.setPosition(0);
    c.setPosition(10, QTextCursor::KeepAnchor);
    note->setTextCursor(c);
    QAction* bold = button("bold");
    QVERIFY(bold->property("mixedState").toBool());
    QWidget* boldWidget = gui_->main.npToolbar()->widgetForAction(bold);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(boldWidget);
    QVERIFY(accessible);
    QVERIFY(accessible->state().checkStateMixed);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Bold"));
    // A click clears the mixed state and toggles: the mixed selection is applied as not bold.
    QTest::mouseClick(boldWidget, Qt::LeftButton);
    QVERIFY(!bold->property("mixedState").toBool());
    QVERIFY(!accessible->state().checkStateMixed);
    QVERIFY(!bold->isChecked());
    c.setPosition(1);
    note->setTextCursor(c);
    // Position 1 lies inside the formerly bold word, which now has normal weight.
    QCOMPARE(note->currentCharFormat().fontWeight(), int(QFont::Normal));

    // Both are checked first, so the test shows that Center unchecks the other alignment buttons.
    button("left")->setChecked(true);
    button("right")->setChecked(true);
    item("mnuCenter")->trigger();
    QVERIFY(button("center")->isChecked() && !button("left")->isChecked() && !button("right")->isChecked());
    QCOMPARE(note->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Compared as HTML, so a change of format would also show, not only a change of text.
    const QString before = note->toHtml();
    gui_->main.NPToolbar_ButtonClick(33); // Datasheet Sort
    QCOMPARE(note->toHtml(), before);
    QVERIFY(gui_->dialogs.shown.isEmpty());
}

QTEST_MAIN(TestSheetView)
#include "tst_sheetview.moc"
