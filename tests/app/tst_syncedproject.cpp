/*
 * Tests merging a project with another copy of it, and the lock file written beside a project in a
 * shared folder. init makes a fresh "Rivers.tdb" holding a title row and one Danube Note, and
 * registers it with both the program state and the undo history. cleanup clears the history and
 * then drops the GUI session, which owns the temporary folder. otherCopy makes a copy that differs
 * in three ways, and the merge tests plan and apply that copy through frmMerge, the menu command
 * and SyncedProject. The lock tests put a lock file, or something else, at the lock's name and
 * check what AcceptProjectForView does and asks; the last test runs the built program as a
 * separate process.
 */
#include "app/frmmerge.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/projectacceptance.h"
#include "app/syncedproject.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/files/lockfile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <sys/stat.h>

class TestSyncedProject : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mergeWindow_listsAndChecksTheDifferences();
    void mergeWindow_showsLongDifferencesWhole();
    void menuCommand_mergesInOneUndoableStep();
    void conflictCopy_offeredMergedAndMovedAside();
    void sharedFolder_lockedWhileOpenAndWarned();
    void lockOfAnotherDevice_asksBeforeOpening();
    void lockNameTakenByNoFile_isLeftAlone_data();
    void lockNameTakenByNoFile_isLeftAlone();
    void lockQuestionAtStart_outlivesTheSplash();

private:
    // Returns every Note as one line of slot, key and plain text; the expected strings show
    // columns joined by '|'. Ordering by slot and then key keeps the result independent of storage
    // order.
    QString notes() const
    {
        return fixtures::rows(fixtures::open(path_),
                              QStringLiteral("SELECT Slot, \"Key\", TextNote FROM Notes ORDER BY 1, 2"))
            .join(QLatin1Char('\n'));
    }
    // A copy of the project changed on another device, beside it under `name`.
    QString otherCopy(const QString& name) const
    {
        // The copy starts as a byte copy of the project, so every difference the merge finds comes
        // from the three changes below.
        const QString copy = gui_->dir.filePath(name);
        QFile::copy(path_, copy);
        const jet::Database d = fixtures::open(copy);
        // First difference: Danube's Note, both rich and plain text, becomes "d2".
        d.execute(QStringLiteral("UPDATE Notes SET Note = 'd2', TextNote = 'd2' WHERE \"Key\" = 'Danube'"));
        fixtures::addNote(d, QStringLiteral("Europe"), QStringLiteral("Elbe"), QStringLiteral("e"));
        // Third difference: the title. In the merge window this one starts unchecked.
        d.execute(QStringLiteral("UPDATE tblThesaro SET Title = 'Rivers of the World'"));
        return copy;
    }

    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

void TestSyncedProject::init()
{
    gui_ = std::make_unique<GuiSession>();
    // The file name matters: expected messages such as "Rivers.tdb is this project itself" and
    // "Rivers.tdb.lock" are built from it.
    path_ = fixtures::newProject(gui_->dir.path(), QStringLiteral("Rivers.tdb"));
    const jet::Database d = fixtures::open(path_);
    fixtures::addTitleRow(d, QStringLiteral("Rivers"));
    fixtures::addNote(d, QStringLiteral("Europe"), QStringLiteral("Danube"), QStringLiteral("d"));
    // The project must be known to both the program state and the history, so that views open it
    // and merges can be undone.
    db::programState().setProjectPath(path_);
    app::History::instance().setProject(path_);
}

void TestSyncedProject::cleanup()
{
    // History is a single instance that outlives the test, so it is cleared before the session and
    // its folder go away.
    app::History::instance().clear();
    gui_.reset();
}

// A difference longer than the window is wide wraps rather than being cut off.
void TestSyncedProject::mergeWindow_showsLongDifferencesWhole()
{
    // The plan is built by hand with one new-Note item instead of using PlanMerge, so only the
    // length of its text matters.
    db::MergePlan plan;
    db::MergeItem item{db::MergeItem::NewNote, QStringLiteral("n"), {}, {}};
    // Twelve repeats of the phrase make the text far wider than the 600-pixel window.
    item.text =
        QStringLiteral("New Note \"%1\" under \"Rivers\"").arg(QStringLiteral("A long Sub-Heading ").repeated(12));
    plan.items << item;
    app::frmMerge window(path_, plan);
    window.resize(600, 400);
    window.show();
    // Item geometry is only reliable once the window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect shown = window.lstDifferences->visualItemRect(window.lstDifferences->item(0));
    // The item's right edge stays inside the viewport, so no text runs off to the side.
    QVERIFY(shown.right() <= window.lstDifferences->viewport()->width());
    // An item taller than three lines of the list's font shows the text wrapped. On failure the
    // height is printed.
    QVERIFY2(shown.height() > 3 * window.lstDifferences->fontMetrics().height(),
             qPrintable(QString::number(shown.height())));
}

void TestSyncedProject::mergeWindow_listsAndChecksTheDifferences()
{
    const QString other = otherCopy(QStringLiteral("Rivers-LAPTOP.tdb"));
    // PlanMerge compares the open project with the other file. Its item order is the list order,
    // so items[1] and items[2] below are the list's second and third rows.
    const db::MergePlan plan = db::PlanMerge(fixtures::open(path_), other);
    app::frmMerge window(other, plan);
    // Three rows: Danube's changed Note, the new Elbe Note and the title.
    QCOMPARE(window.lstDifferences->count(), 3);
    QCOMPARE(window.lstDifferences->item(2)->checkState(), Qt::Unchecked); // the title would replace this one's
    QVERIFY(window.lblMerge->text().startsWith(
        QStringLiteral("Rivers-LAPTOP.tdb holds 3 difference(s) from this project; the 2 checked")));
    // By keyboard: Space unchecks the first, Down and Space check the title.
    window.show();
    // The current row starts at the first item, so Space unchecks it. The two Down presses reach
    // the third row, the title, and Space checks it.
    QTest::keyClick(window.lstDifferences, Qt::Key_Space);
    QTest::keyClick(window.lstDifferences, Qt::Key_Down);
    QTest::keyClick(window.lstDifferences, Qt::Key_Down);
    QTest::keyClick(window.lstDifferences, Qt::Key_Space);
    // chosen() returns the ids of the checked rows: here the second and third.
    QCOMPARE(window.chosen(), (QSet<QString>{plan.items[1].id(), plan.items[2].id()}));
    // cmdAll checks every row.
    window.cmdAll->click();
    QCOMPARE(window.chosen().size(), 3);
    for (int i = 0; i < 3; ++i)
        window.lstDifferences->item(i)->setCheckState(Qt::Unchecked);
    // With nothing checked, Merge is disabled.
    QVERIFY(!window.cmdMerge->isEnabled());
    // Escape closes the dialog as rejected.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void TestSyncedProject::menuCommand_mergesInOneUndoableStep()
{
    // The copy's name appears in the status text and the undo text checked below.
    const QString other = otherCopy(QStringLiteral("Rivers (1).tdb"));
    const QString before = notes();
    gui_->dialogs.answers << QString(); // the file dialog cancelled: nothing happens
    gui_->main.menuItem(QStringLiteral("mnuMergeProject"))->trigger();
    QCOMPARE(notes(), before);

    // Answers are used in order: the file dialog returns the copy's path, then frmMerge is
    // accepted with its default checks.
    gui_->dialogs.answers << other << int(QDialog::Accepted);
    gui_->main.menuItem(QStringLiteral("mnuMergeProject"))->trigger();
    // The scripted dialogs record the merge window under the text "frmMerge".
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("frmMerge"));
    // With the title unchecked by default, 2 differences are merged. Danube's differing Note is
    // kept beside the original as "Danube (other copy)", and the Elbe Note is added.
    QCOMPARE(notes(), QStringLiteral("Europe|Danube|d\nEurope|Danube (other copy)|d2\nEurope|Elbe|e"));
    // The second panel of the first status bar reports the count and the file name.
    QCOMPARE(gui_->main.statusBar1()->panelText(1), QStringLiteral("Merged 2 difference(s) from Rivers (1).tdb."));
    // The whole merge is one undo command named after the file, so one undo removes both new
    // Notes.
    QCOMPARE(app::History::instance().stack()->undoText(), QStringLiteral("Merge Rivers (1).tdb"));
    app::History::instance().undo();
    QCOMPARE(notes(), before);
    // The Links table is empty again after the undo as well.
    QCOMPARE(fixtures::rows(fixtures::open(path_), QStringLiteral("SELECT COUNT(*) FROM Links")), QStringList{"0"});
    app::History::instance().redo();
    QCOMPARE(notes(), QStringLiteral("Europe|Danube|d\nEurope|Danube (other copy)|d2\nEurope|Elbe|e"));

    // The project itself is refused in words.
    gui_->dialogs.answers << path_;
    // Choosing the project's own path is refused in a box, and nothing is merged.
    gui_->main.menuItem(QStringLiteral("mnuMergeProject"))->trigger();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Rivers.tdb is this project itself: choose the other copy."));

    // A title taken from the other copy (or given back by Undo) shows in the view's caption.
    db::programState().stDBTitle = QStringLiteral("Rivers");
    // A view captioned with the current title is added. The title is then changed in the file, and
    // rowsRestored is emitted as Undo would emit it. The caption and stDBTitle must both follow
    // the stored title.
    auto* view = new QWidget;
    view->setWindowTitle(app::ViewCaption(app::ProjectView::Outline, QStringLiteral("Rivers")));
    gui_->main.mdiArea()->addSubWindow(view);
    fixtures::open(path_).execute(QStringLiteral("UPDATE tblThesaro SET Title = 'Rivers of the World'"));
    emit app::History::instance().rowsRestored();
    QCOMPARE(view->windowTitle(), app::ViewCaption(app::ProjectView::Outline, QStringLiteral("Rivers of the World")));
    QCOMPARE(db::programState().stDBTitle, QStringLiteral("Rivers of the World"));
}

void TestSyncedProject::conflictCopy_offeredMergedAndMovedAside()
{
    // A conflict-style name beside the project, which SyncedProject is expected to find and offer.
    const QString copy = otherCopy(QStringLiteral("Rivers.sync-conflict-20261214-101010-ABCDEFG.tdb"));
    {
        QWidget view;
        // Three scripted answers, used in the order the boxes come: Yes, the merge window
        // accepted, then Yes again.
        gui_->dialogs.answers << QMessageBox::Yes << int(QDialog::Accepted) << QMessageBox::Yes;
        app::SyncedProject synced(&view, path_);
        // The 300 ms wait gives queued work a chance to run. Nothing may be asked while the view
        // is still hidden.
        QTest::qWait(300);
        QVERIFY(gui_->dialogs.shown.isEmpty()); // not while the view is not there yet
        view.show();
        // Once the view shows, the copy ends up in a "merged" subfolder and is gone from its old
        // place.
        QTRY_VERIFY(QFile::exists(
            gui_->dir.filePath(QStringLiteral("merged/Rivers.sync-conflict-20261214-101010-ABCDEFG.tdb"))));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(gui_->dialogs.texts()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Rivers.sync-conflict-20261214-101010-ABCDEFG.tdb")));
        // The merge gives the same Notes as the menu command does.
        QCOMPARE(notes(), QStringLiteral("Europe|Danube|d\nEurope|Danube (other copy)|d2\nEurope|Elbe|e"));
    }
    // A copy the writer does not merge now is not asked about again while the program runs.
    const QString second = gui_->dir.filePath(QStringLiteral("Rivers (Ann's conflicted copy 2026-12-14).tdb"));
    // A second copy with another naming form, holding one more Note (Oder).
    QFile::copy(path_, second);
    fixtures::addNote(fixtures::open(second), QStringLiteral("Europe"), QStringLiteral("Oder"), QStringLiteral("o"));
    // Each call opens a shown view with a SyncedProject and waits. Both are destroyed when the
    // lambda returns.
    const auto opened = [this] {
        QWidget view;
        view.show();
        app::SyncedProject synced(&view, path_);
        QTest::qWait(300);
    };
    // Boxes shown so far, so that only new ones are counted.
    const qsizetype asked = gui_->dialogs.shown.size();
    // Declines the offer for the second copy.
    gui_->dialogs.answers << QMessageBox::No;
    opened();
    // The first opening asks exactly once.
    QCOMPARE(gui_->dialogs.shown.size(), asked + 1);
    opened();
    // The second opening asks nothing: the declined copy is remembered while the program runs.
    QCOMPARE(gui_->dialogs.shown.size(), asked + 1);
}

void TestSyncedProject::sharedFolder_lockedWhileOpenAndWarned()
{
    // This marker folder makes the folder count as shared, which triggers the lock file and the
    // warning below.
    QVERIFY(QDir(gui_->dir.path()).mkdir(QStringLiteral(".stfolder"))); // Syncthing's mark
    // The lock's path beside the project; its name is "Rivers.tdb.lock", as the other lock test's
    // message shows.
    const QString lock = files::LockFile::pathFor(path_);
    {
        auto view = std::make_unique<QWidget>();
        // Accepting a view creates the lock at once, before the view is shown.
        QVERIFY(app::AcceptProjectForView(view.get(), app::ProjectView::Tree));
        QVERIFY(QFile::exists(lock));
        view->show();
        // The warning appears only after the view shows, so QTRY_COMPARE polls for it.
        QTRY_COMPARE(gui_->main.statusBar1()->panelText(1),
                     QStringLiteral("Shared by Syncthing: one device at a time!"));
        // Another view of it (Datasheet) takes over; the lock stays until the last goes.
        auto next = std::make_unique<QWidget>();
        // A second view of the same project holds the lock too.
        QVERIFY(app::AcceptProjectForView(next.get(), app::ProjectView::Datasheet));
        // Destroying the first view leaves the lock in place, because the second view still holds
        // it.
        view.reset();
        QVERIFY(QFile::exists(lock));
    }
    // When the block ends, the last view is destroyed and the lock is removed.
    QVERIFY(!QFile::exists(lock));
}

void TestSyncedProject::lockOfAnotherDevice_asksBeforeOpening()
{
    // A lock written in the program's own format, naming another device and user.
    fixtures::writeFile(
        files::LockFile::pathFor(path_),
        "Thesaro ME has this project open.\ndevice: desktop-7\nuser: ann\npid: 12\nsince: 2026-12-14T09:30:00Z\n");
    QWidget view;
    // Cancel refuses the view and marks the load as failed.
    gui_->dialogs.answers << QMessageBox::Cancel;
    QVERIFY(!app::AcceptProjectForView(&view, app::ProjectView::Tree));
    QVERIFY(db::programState().bLoadFailed);
    // The question names the project file, and the device and user read from the lock.
    QVERIFY(gui_->dialogs.last().text.startsWith(QStringLiteral("Rivers.tdb is open on desktop-7 (ann) since ")));
    // Open goes ahead despite the other device's lock.
    gui_->dialogs.answers << QMessageBox::Open;
    QVERIFY(app::AcceptProjectForView(&view, app::ProjectView::Tree));
}

void TestSyncedProject::lockNameTakenByNoFile_isLeftAlone_data()
{
    // "odd" picks what takes the lock's name; "said" is the reason the warning must give.
    QTest::addColumn<QString>("odd");
    QTest::addColumn<QString>("said");
    QTest::newRow("a link to the writer's file") << "link"
                                                 << "it is a link, not a file";
    QTest::newRow("a named pipe") << "pipe"
                                  << "it is a named pipe, not a file";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder, not a file";
}

// Nothing is written through a link, read from a pipe or put in place of a folder that
// stands where the lock would: the writer is told that other devices are not warned.
void TestSyncedProject::lockNameTakenByNoFile_isLeftAlone()
{
    QFETCH(QString, odd);
    QFETCH(QString, said);
    QVERIFY(QDir(gui_->dir.path()).mkdir(QStringLiteral(".stfolder")));
    const QString lock = files::LockFile::pathFor(path_);
    const QString mine = fixtures::writeFile(gui_->dir.filePath(QStringLiteral("mine.txt")), "the writer's own words");
    // The link points at the writer's own file; the pipe is made with mode 0600; otherwise a
    // folder is made.
    if (odd == QLatin1String("link"))
        QVERIFY(QFile::link(mine, lock));
    else if (odd == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(lock));
    {
        QWidget view;
        // The project is still accepted; only the warning differs.
        QVERIFY(app::AcceptProjectForView(&view, app::ProjectView::Tree));
        view.show();
        // The warning appears after the view shows, so the test polls until a box exists.
        QTRY_VERIFY(!gui_->dialogs.shown.isEmpty());
        QVERIFY2(gui_->dialogs.last().text.startsWith(
                     QStringLiteral("Rivers.tdb.lock beside this project is no lock file of Thesaro ME: ") + said),
                 qPrintable(gui_->dialogs.last().text));
    }
    // The linked file's words are unchanged, so nothing was written through the link.
    QFile file(mine);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the writer's own words"));
    const QFileInfo left(lock);
    // Each check applies only to its own row: a link stays a link, a folder stays a folder.
    QVERIFY(odd != QLatin1String("link") || left.isSymLink());
    QVERIFY(odd != QLatin1String("folder") || left.isDir());
}

// The question about another device's lock is asked while the splash shows and closes
// itself; the box outlives it, and the program waits for the answer.
void TestSyncedProject::lockQuestionAtStart_outlivesTheSplash()
{
    fixtures::writeFile(
        files::LockFile::pathFor(path_),
        "Thesaro ME has this project open.\ndevice: desktop-7\nuser: ann\npid: 12\nsince: 2026-12-14T09:30:00Z\n");
    // The built program runs in its own process, started with the lock already in place.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display. HOME and the config folder point into the temporary
    // folder, so the child's settings stay there.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), gui_->dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), gui_->dir.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    // The program's binary is looked for beside the test executable.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/thesaro"), {path_});
    QVERIFY(program.waitForStarted());
    // If the program is still running after 4 s, it is waiting for the answer past the splash. If
    // it exits, its error output is printed.
    QVERIFY2(!program.waitForFinished(4000), program.readAllStandardError().constData()); // the splash lasts 1.8 s
    // Ends the waiting program and reaps it.
    program.kill();
    program.waitForFinished();
}

QTEST_MAIN(TestSyncedProject)
#include "tst_syncedproject.moc"
