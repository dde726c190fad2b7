#include "app/mdiform1.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "recordingdesktop.h"
#include "scripteddialogs.h"
#include "tree/frmnote.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMenu>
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
    void doubleClick() { QTest::mouseDClick(view_->txtNote->viewport(), Qt::LeftButton, {}, QPoint(10, 10)); }
    QList<frmNote*> windows() { return main_->findChildren<frmNote*>(); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<RecordingDesktop> desktop_;
    std::unique_ptr<app::MDIForm1> main_;
    frmTree* view_ = nullptr;
};

void TestNoteWindows::init()
{
    db::programState().reset();
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    desktop_ = std::make_unique<RecordingDesktop>(dir_->filePath(QStringLiteral("note.pdf")));
    main_ = std::make_unique<app::MDIForm1>();
    tree::RegisterTreeView(*main_);
    const QString path = fixtures::newProject(dir_->path());
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, QStringLiteral("Notes & <windows>"));
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Rhine"), QStringLiteral("Long & <wide>"), true);
    fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Danube"), QStringLiteral("Blue"));
    db::programState().setProjectPath(path);
    QVERIFY(tree::OpenTreeView());
    view_ = frmTree::instance();
}

void TestNoteWindows::cleanup()
{
    main_.reset();
    desktop_.reset();
    dialogs_.reset();
}

void TestNoteWindows::show(const QString& subHeading)
{
    controls::KeyedTree::readAllUnder(view_->TreeView1->topLevelItem(0));
    const QList<QTreeWidgetItem*> found = view_->TreeView1->findItems(subHeading, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    view_->TreeView1->setCurrentItem(found.first());
    view_->TreeView1_NodeClick(found.first());
}

void TestNoteWindows::doubleClick_opensACopyOnce_andSlotsAreReused()
{
    show(QStringLiteral("Rhine"));
    doubleClick();
    QCOMPARE(windows().size(), 1);
    frmNote* note = windows().first();
    QCOMPARE(note->windowTitle(), QStringLiteral("NoteID 1: Rhine"));
    QCOMPARE(note->txtNote->toPlainText(), QStringLiteral("Long & <wide>"));
    QVERIFY(note->txtNote->isReadOnly());
    QCOMPARE(note->StatusBarNote->panelText(1), QStringLiteral("Last Edit: 02/01/2026"));
    QCOMPARE(note->StatusBarNote->panelText(2), QStringLiteral(" Heading: Rivers"));
    QVERIFY(!note->StatusBarNote->panel(3)->isHidden());

    doubleClick();
    QCOMPARE(dialogs_->texts(), QStringList({"This Note is already open."}));
    QCOMPARE(windows().size(), 1);

    show(QStringLiteral("Danube"));
    doubleClick();
    QCOMPARE(windows().size(), 2);
    QVERIFY(view_->notePads.window(2));
    QVERIFY(view_->notePads.window(2)->StatusBarNote->panel(3)->isHidden());
    // Another window taking over puts the note window's Note on the main status bar.
    main_->mdiArea()->setActiveSubWindow(main_->mdiArea()->subWindowList().first());
    QCOMPARE(main_->statusBar1()->panelText(3), QStringLiteral("IDNo: 2"));

    note->close();
    QTRY_VERIFY(!view_->notePads.window(1));
    QVERIFY(view_->notePads.AnyPadsLeft());
    show(QStringLiteral("Rhine"));
    doubleClick();
    QVERIFY(view_->notePads.window(1)); // the freed slot, not a third
    QCOMPARE(view_->notePads.FindFreeIndex(), 3);
    QVERIFY(view_->notePads.IsNoteOpen(QStringLiteral("1")));
}

void TestNoteWindows::noteWindow_opensReadableOverTheView_andIsListed()
{
    main_->resize(1366, 768);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    QMdiSubWindow* treeFrame = main_->mdiArea()->subWindowList().first();
    treeFrame->showMaximized();
    show(QStringLiteral("Rhine"));
    doubleClick();
    auto* frame = qobject_cast<QMdiSubWindow*>(windows().first()->parentWidget());
    QVERIFY(frame);
    const QRect area(QPoint(), main_->mdiArea()->viewport()->size());
    QVERIFY(!frame->isMaximized());
    QVERIFY(treeFrame->isMaximized()); // the Tree View stays as it was, under it
    QVERIFY(area.contains(frame->geometry()));
    QVERIFY(frame->width() >= area.width() * 2 / 3 && frame->height() >= area.height() * 2 / 3);
    QVERIFY((frame->geometry().center() - area.center()).manhattanLength() <= 2);
    QCOMPARE(main_->mdiArea()->activeSubWindow(), frame);
    // The Window menu names it, to bring it back from behind another window.
    QMenu* windowMenu = main_->menu(QStringLiteral("mnuWindows"));
    Q_EMIT windowMenu->aboutToShow();
    QStringList entries;
    for (const QAction* entry : windowMenu->actions())
        entries << entry->text();
    QVERIFY2(entries.contains(QStringLiteral("&2 NoteID 1: Rhine")), qPrintable(entries.join(QLatin1Char('|'))));
}

void TestNoteWindows::printout_linesInOrder()
{
    db::programState().stDBTitle = QStringLiteral("Notes & <windows>");
    show(QStringLiteral("Rhine"));
    doubleClick();
    frmNote* note = windows().first();
    QTextDocument page;
    note->composePrintout(page);
    const QStringList lines = page.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QString());
    QVERIFY(lines.value(1).startsWith(QLatin1String("Printout of Note from Notes & <windows> on ")));
    QCOMPARE(lines.mid(2), QStringList({"Last Edit: 02/01/2026", "Heading: Rivers", "Rhine", "Footnote", "Long & <wide>"}));
    note->cmdPrint->click();
    QVERIFY(QFile(dir_->filePath(QStringLiteral("note.pdf"))).size() > 0);
}

void TestNoteWindows::save_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("HTML, escaped") << "n.htm" << "HTML Format (*.htm)" << "Long &amp; &lt;wide&gt;";
    QTest::newRow("HTML chosen by filter") << "n" << "HTML Format (*.htm)" << "<title>NoteID 1: Rhine</title>";
    QTest::newRow("text") << "n.txt" << "All Files (*.*)" << "Long & <wide>";
    QTest::newRow("RTF") << "n.rtf" << "Rich Text Format (*.rtf)" << "{\\rtf1";
}

void TestNoteWindows::save()
{
    QFETCH(QString, file);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    show(QStringLiteral("Rhine"));
    doubleClick();
    frmNote* note = windows().first();
    const QString path = dir_->filePath(file);
    dialogs_->answers << path;
    dialogs_->selectedFilter = filter;
    note->cmdCopy->click();
    QVERIFY(dialogs_->offeredPath.startsWith(db::userFolder()));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(written.readAll());
    QVERIFY2(content.contains(expected), qPrintable(content.left(400)));

    // An empty Note is not saved.
    QTextEdit empty;
    frmNote nothing({QStringLiteral("9"), {}, {}, {}, QStringLiteral("0"), {}}, empty);
    nothing.cmdCopy->click();
    QCOMPARE(dialogs_->last().text, QStringLiteral("Nothing to save."));
}

QTEST_MAIN(TestNoteWindows)
#include "tst_notewindows.moc"
