/*
 * Tests the automatic backups made as a project is left, and the windows that restore backups and
 * set how many are kept. init points the Backups/Folder setting into the session's folder and
 * makes a Rivers project with one Note, Nile. cleanup removes the Backups group so the setting
 * does not reach other tests. Modal windows are driven through gui_->dialogs.onModal, which
 * receives each dialog as it opens, and message boxes take their replies from
 * gui_->dialogs.answers.
 */
#include "app/autobackup.h"
#include "app/frmbackupoptions.h"
#include "app/frmbackups.h"
#include "app/mdiform1.h"
#include "app/viewdispatch.h"
#include "db/backups.h"
#include "db/folders.h"
#include "db/noteversions.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "outline/outlineview.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

// A project's views back it up as the writer leaves it, when it changed: closing the
// project, switching views, ending the program.
class TestAutoBackup : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        gui_ = std::make_unique<GuiSession>();
        db::programSettings()->setValue(QStringLiteral("Backups/Folder"), gui_->filePath(QStringLiteral("Backups")));
        path_ = fixtures::newProject(gui_->dir.path(), QStringLiteral("Rivers.tdb"));
        const jet::Database d = fixtures::open(path_);
        fixtures::addTitleRow(d, QStringLiteral("Rivers"));
        fixtures::addNote(d, QStringLiteral("Africa"), QStringLiteral("Nile"), QStringLiteral("Long"));
        // Makes Rivers the current project so the views open on it.
        db::programState().setProjectPath(path_);
    }
    void cleanup()
    {
        gui_.reset();
        db::programSettings()->remove(QStringLiteral("Backups"));
    }

    void leavingAChangedProject_backsItUp()
    {
        QVERIFY(tree::OpenTreeView());
        QVERIFY(app::DiscardViews({"frmTree"}));
        // Called before counting so that any backup started by leaving the view has finished.
        app::AutoBackup::FinishAll();
        QCOMPARE(db::backups::List(path_).size(), 1); // its identity was new: a change
        // Another view and back, nothing changed: nothing written.
        QVERIFY(outline::OpenOutlineView());
        QVERIFY(app::DiscardViews({"frmOutline"}));
        QVERIFY(tree::OpenTreeView());
        // A Note added straight to the file while the Tree View is open, so the close that follows
        // has a change to back up.
        fixtures::addNote(fixtures::open(path_), QStringLiteral("Africa"), QStringLiteral("Congo"));
        gui_->main.close(); // the program's end waits for the backup
        QCOMPARE(db::backups::List(path_).size(), 2);
        // The first entry holds both Nile and Congo, so it is the backup made at the close.
        QCOMPARE(db::backups::List(path_).first().notes, 2);
    }

    // Restore from Backup: the backups listed by project; one opened to look at, never
    // changed nor listed among the recent projects; one restored in the project's place.
    void restoreWindow_opensAndRestores()
    {
        db::backups::EnsureIdentity(fixtures::open(path_));
        // A backup holding only Nile, at a fixed time; Congo is added after it, so the backup and
        // the project differ.
        db::backups::MakeBackup(path_, QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        fixtures::addNote(fixtures::open(path_), QStringLiteral("Africa"), QStringLiteral("Congo"));
        const QStringList recentBefore = gui_->main.recentCaptions();
        // The window lists backups under the project's file name; column 2 of the selected row
        // reads 1, matching the one Note the backup holds.
        gui_->dialogs.onModal = [](QDialog& d) {
            auto& window = dynamic_cast<app::frmBackups&>(d);
            QCOMPARE(window.lstBackups->topLevelItem(0)->text(0), QStringLiteral("Rivers.tdb"));
            QCOMPARE(window.lstBackups->currentItem()->text(2), QStringLiteral("1"));
            window.cmdOpen->click();
        };
        gui_->main.menuItem(QStringLiteral("mnuRestoreBackup"))->trigger();
        tree::frmTree* view = tree::frmTree::instance();
        // An opened backup shows in Quick Start mode with the Data menu disabled, and the recent
        // list stays as it was.
        QVERIFY(view && db::programState().bQuickStart);
        QVERIFY(!gui_->main.menuItem(QStringLiteral("mnuData"))->isEnabled());
        QCOMPARE(gui_->main.recentCaptions(), recentBefore);
        QVERIFY(app::DiscardViews({"frmTree"}));

        // The Yes reply is queued for the confirmation message shown before the restore.
        gui_->dialogs.answers << int(QMessageBox::Yes);
        gui_->dialogs.onModal = [](QDialog& d) { dynamic_cast<app::frmBackups&>(d).cmdRestore->click(); };
        gui_->main.menuItem(QStringLiteral("mnuUtilsRestore"))->trigger();
        QVERIFY2(gui_->dialogs.last().text.contains(QStringLiteral("was restored")),
                 qPrintable(gui_->dialogs.last().text));
        // Restored: the Congo added after the backup is gone.
        QCOMPARE(fixtures::rows(fixtures::open(path_), QStringLiteral("SELECT \"Key\" FROM Notes")),
                 QStringList{QStringLiteral("Nile")});
        QCOMPARE(db::backups::List(path_).first().notes, 2); // the project as it was
    }

    void settings_areKeptForTheNextBackup()
    {
        gui_->dialogs.onModal = [](QDialog& d) {
            auto& window = dynamic_cast<app::frmBackupOptions&>(d);
            // 5 is the starting value the window shows before this test sets anything.
            QCOMPARE(window.spnLatest->value(), 5);
            window.spnLatest->setValue(9);
            window.spnPerNote->setValue(12);
            window.cmdOK->click();
        };
        QVERIFY(tree::OpenTreeView());
        gui_->main.menuItem(QStringLiteral("mnuBackupOptions"))->trigger();
        QCOMPARE(db::backups::KeptSetting().latest, 9);
        QCOMPARE(db::VersionsKeptSetting().perNote, 12);
        // Versions is a separate settings group, which cleanup does not remove, so it is removed
        // here.
        db::programSettings()->remove(QStringLiteral("Versions"));
    }

private:
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

QTEST_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
