#include "app/autobackup.h"
#include "app/mdiform1.h"
#include "app/viewdispatch.h"
#include "db/backups.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "outline/outlineview.h"
#include "tree/treeview.h"

#include <QSettings>
#include <QTest>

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
        app::AutoBackup::FinishAll();
        QCOMPARE(db::backups::List(path_).size(), 1); // its identity was new: a change
        // Another view and back, nothing changed: nothing written.
        QVERIFY(outline::OpenOutlineView());
        QVERIFY(app::DiscardViews({"frmOutline"}));
        QVERIFY(tree::OpenTreeView());
        fixtures::addNote(fixtures::open(path_), QStringLiteral("Africa"), QStringLiteral("Congo"));
        gui_->main.close(); // the program's end waits for the backup
        QCOMPARE(db::backups::List(path_).size(), 2);
        QCOMPARE(db::backups::List(path_).first().notes, 2);
    }

private:
    std::unique_ptr<GuiSession> gui_;
    QString path_;
};

QTEST_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
