/*
 * Tests the read-only note windows that a double-click on the Tree View's Note field opens. They
 * cover each window's contents and status bar, one window per Note, reuse of freed window slots,
 * placement over the view, the Window menu entry, the printout and saving to files. init writes a
 * project with two Notes under one Heading and opens the Tree View. Each test selects a
 * Sub-Heading through show, double-clicks, and inspects the frmNote children of the frame. The
 * GuiSession is made anew in init and dropped in cleanup, so every test starts from a reset
 * program state and an empty folder.
 */
#include "app/mdiform1.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "tree/frmnote.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

using tree::frmNote;
using tree::frmTree;

class TestNoteWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void doubleClick_opensACopyOnce_andSlotsAreReused();
    void printout_linesInOrder();
    void noteWindow_opensReadableOverTheView_andIsListed();
    void save_data();
    void save();

private:
    void show(const QString& subHeading);
    // Double-clicks near the top-left of the view's Note field, which is what asks for a note
    // window.
    void doubleClick() { QTest::mouseDClick(view_->txtNote->viewport(), Qt::LeftButton, {}, QPoint(10, 10)); }
    // Searches the frame's descendants, so a window that has been deleted no longer counts.
    QList<frmNote*> windows() { return gui_->main.findChildren<frmNote*>(); }

    std::unique_ptr<GuiSession> gui_;
    frmTree* view_ = nullptr;
};

void TestNoteWindows::init()
{
    gui_ = std::make_unique<GuiSession>();
    const QString path = fixtures::newProject(gui_->dir.path());
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("Notes & <windows>"));
    // Rhine is stored as a footnote, and its text holds an ampersand and angle brackets, so HTML
    // escaping and the footnote panel can be checked.
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Rhine"), QStringLiteral("Long & <wide>"), true);
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Danube"), QStringLiteral("Blue"));
    db::programState().setProjectPath(path);
    QVERIFY(tree::OpenTreeView());
    // view_ is the one Tree View instance that OpenTreeView made.
    view_ = frmTree::instance();
}

void TestNoteWindows::cleanup() { gui_.reset(); }

void TestNoteWindows::show(const QString& subHeading)
{
    // Sub-Headings are read only when needed, so all nodes under the Title are read before the
    // recursive search.
    controls::KeyedTree::readAllUnder(view_->TreeView1->topLevelItem(0));
    const QList<QTreeWidgetItem*> found =
        view_->TreeView1->findItems(subHeading, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    view_->TreeView1->setCurrentItem(found.first());
    // NodeClick is called directly after setting the current item, so the Note loads as it does
    // after a click.
    view_->TreeView1_NodeClick(found.first());
}

void TestNoteWindows::doubleClick_opensACopyOnce_andSlotsAreReused()
{
    show(QStringLiteral("Rhine"));
    doubleClick();
    QCOMPARE(windows().size(), 1);
    frmNote* note = windows().first();
    // NoteID 1, because Rhine was the first Note inserted into the fresh project.
    QCOMPARE(note->windowTitle(), QStringLiteral("NoteID 1: Rhine"));
    QCOMPARE(note->txtNote->toPlainText(), QStringLiteral("Long & <wide>"));
    QVERIFY(note->txtNote->isReadOnly());
    // The date addNote stores is shown in day/month/year order on panel 1; panel 2 names the
    // Heading.
    QCOMPARE(note->StatusBarNote->panelText(1), QStringLiteral("Last Edit: 02/01/2026"));
    QCOMPARE(note->StatusBarNote->panelText(2), QStringLiteral(" Heading: Rivers"));
    // Panel 3 shows because Rhine is a footnote; Danube's window below has it hidden.
    QVERIFY(!note->StatusBarNote->panel(3)->isHidden());

    // A second double-click on a Note already open only shows a message, and the window count
    // stays at one.
    doubleClick();
    QCOMPARE(gui_->dialogs.texts(), QStringList({"This Note is already open."}));
    QCOMPARE(windows().size(), 1);

    show(QStringLiteral("Danube"));
    doubleClick();
    QCOMPARE(windows().size(), 2);
    // Danube gets slot 2, since slot 1 is held by Rhine's window.
    QVERIFY(view_->notePads.window(2));
    QVERIFY(view_->notePads.window(2)->StatusBarNote->panel(3)->isHidden());
    // Another window taking over puts the note window's Note on the main status bar.
    gui_->main.mdiArea()->setActiveSubWindow(gui_->main.mdiArea()->subWindowList().first());
    // The first subwindow is the Tree View. Once it is active, main status bar panel 3 shows IDNo
    // 2, the Note of the note window that was active before.
    QCOMPARE(gui_->main.statusBar1()->panelText(3), QStringLiteral("IDNo: 2"));

    note->close();
    // The window closes through the event loop, so the freed slot is polled. Danube's window still
    // counts as a pad left open.
    QTRY_VERIFY(!view_->notePads.window(1));
    QVERIFY(view_->notePads.AnyPadsLeft());
    show(QStringLiteral("Rhine"));
    doubleClick();
    // Slots 1 and 2 are both taken again, so the next free index is 3.
    QVERIFY(view_->notePads.window(1)); // the freed slot, not a third
    QCOMPARE(view_->notePads.FindFreeIndex(), 3);
    QVERIFY(view_->notePads.IsNoteOpen(QStringLiteral("1")));
}

void TestNoteWindows::noteWindow_opensReadableOverTheView_andIsListed()
{
    // A fixed frame size makes the size and centring checks below repeatable.
    gui_->main.resize(1366, 768);
    gui_->main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gui_->main));
    QMdiSubWindow* treeFrame = gui_->main.mdiArea()->subWindowList().first();
    treeFrame->showMaximized();
    show(QStringLiteral("Rhine"));
    doubleClick();
    auto* frame = qobject_cast<QMdiSubWindow*>(windows().first()->parentWidget());
    QVERIFY(frame);
    const QRect area(QPoint(), gui_->main.mdiArea()->viewport()->size());
    QVERIFY(!frame->isMaximized());
    QVERIFY(treeFrame->isMaximized()); // the Tree View stays as it was, under it
    // The frame must fit inside the viewport, cover at least two thirds of each side and be
    // centred within 2 pixels. For example, a viewport 1000 pixels wide needs a frame at least 666
    // wide.
    QVERIFY(area.contains(frame->geometry()));
    QVERIFY(frame->width() >= area.width() * 2 / 3 && frame->height() >= area.height() * 2 / 3);
    QVERIFY((frame->geometry().center() - area.center()).manhattanLength() <= 2);
    QCOMPARE(gui_->main.mdiArea()->activeSubWindow(), frame);
    // The Window menu names it, to bring it back from behind another window.
    QMenu* windowMenu = gui_->main.menu(QStringLiteral("mnuWindows"));
    // The menu's entries are read after aboutToShow has been emitted, as when the menu opens.
    Q_EMIT windowMenu->aboutToShow();
    QStringList entries;
    for (const QAction* entry : windowMenu->actions())
        entries << entry->text();
    // Entry 2, because the Tree View is entry 1. On failure, every entry is printed.
    QVERIFY2(entries.contains(QStringLiteral("&2 NoteID 1: Rhine")), qPrintable(entries.join(QLatin1Char('|'))));
}

void TestNoteWindows::printout_linesInOrder()
{
    // The title is set in the program state directly, because the printout heading reads it from
    // there.
    db::programState().stDBTitle = QStringLiteral("Notes & <windows>");
    show(QStringLiteral("Rhine"));
    doubleClick();
    frmNote* note = windows().first();
    QTextDocument page;
    note->composePrintout(page);
    const QStringList lines = page.toPlainText().split(QLatin1Char('\n'));
    // The printout starts with an empty line, then a heading that ends with the printing time, so
    // only the heading's start is compared.
    QCOMPARE(lines.value(0), QString());
    QVERIFY(lines.value(1).startsWith(QLatin1String("Printout of Note from Notes & <windows> on ")));
    QCOMPARE(lines.mid(2),
             QStringList({"Last Edit: 02/01/2026", "Heading: Rivers", "Rhine", "Footnote", "Long & <wide>"}));
    // Printing goes through the recording desktop's printer, which writes printed.pdf in the
    // session folder.
    note->cmdPrint->click();
    QVERIFY(QFile(gui_->dir.filePath(QStringLiteral("printed.pdf"))).size() > 0);
}

void TestNoteWindows::save_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // The same Note saved four ways: the file name and the chosen filter decide the format, and
    // each row names a piece the written file must contain.
    QTest::newRow("HTML, escaped") << "n.htm"
                                   << "HTML Format (*.htm)"
                                   << "Long &amp; &lt;wide&gt;";
    // A name with no extension takes HTML from the chosen filter. The page title is the window
    // title.
    QTest::newRow("HTML chosen by filter") << "n"
                                           << "HTML Format (*.htm)"
                                           << "<title>NoteID 1: Rhine</title>";
    // With the catch-all filter, the .txt extension writes the plain text unescaped.
    QTest::newRow("text") << "n.txt"
                          << "All Files (*.*)"
                          << "Long & <wide>";
    QTest::newRow("RTF") << "n.rtf"
                         << "Rich Text Format (*.rtf)"
                         << "{\\rtf1";
}

void TestNoteWindows::save()
{
    QFETCH(QString, file);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    show(QStringLiteral("Rhine"));
    doubleClick();
    frmNote* note = windows().first();
    const QString path = gui_->dir.filePath(file);
    // The save dialog answers with this path and reports this filter as chosen.
    gui_->dialogs.answers << path;
    gui_->dialogs.selectedFilter = filter;
    note->cmdCopy->click();
    // The path the save dialog is offered starts in the user folder.
    QVERIFY(gui_->dialogs.offeredPath.startsWith(db::userFolder()));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(written.readAll());
    QVERIFY2(content.contains(expected), qPrintable(content.left(400)));

    // An empty Note is not saved.
    QTextEdit empty;
    // A frmNote built directly over an empty text edit checks the empty-Note case without going
    // through the tree.
    frmNote nothing({QStringLiteral("9"), {}, {}, {}, QStringLiteral("0"), {}}, empty);
    nothing.cmdCopy->click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Nothing to save."));
}

QTEST_MAIN(TestNoteWindows)
#include "tst_notewindows.moc"
