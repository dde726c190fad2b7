/*
 * Checks that a project can follow a BibTeX reference file: a ReferenceFollower attached to a view
 * loads the file's entries into tblSources, loads them again when the file is replaced on disk,
 * puts each load on app::History as one undo step, and reports on panel 1 of the main status bar.
 * Each test starts from a new project with a Note citing the short name Jones, so Jones is kept
 * when it leaves the file. Waits use QTRY with a ten-second limit because reloads come after the
 * file changes, not during any call the test makes.
 */
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/referencefollower.h"
#include "biblio/frmbibliography.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/controls/datacontrol.h"
#include "platform/controls/panelstatusbar.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <sys/stat.h>

namespace {

// Smith's title changes between versions so a reload shows as a new SourceTitle; withJones adds or
// leaves out the cited article.
QByteArray bib(const QString& smithTitle, bool withJones)
{
    QByteArray text = "@book{Smith2001, author = {Smith, Ann}, title = {" + smithTitle.toUtf8() + "}, year = {2001}}\n";
    // Jones is an article, and its journal "Water" is what ends up in SourceTitle.
    if (withJones)
        text += "@article{Jones, author = {Jones, Bob}, title = {On Lakes}, journal = {Water}, year = {1999}}\n";
    return text;
}

} // namespace

class TestReferenceFollower : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void changesToTheFile_followAndUndo();
    void openingTheView_bringsTheSourcesInStep();
    void bibliographyWindow_followsAndShowsWhatLeftTheFile();

private:
    // Ordered by short name so the checks do not depend on table order; each row reads
    // "name|title".
    QStringList sources() const
    {
        return fixtures::rows(fixtures::open(path_),
                              QStringLiteral("SELECT SourceShortName, SourceTitle FROM tblSources ORDER BY 1"));
    }
    QString status() const { return gui_->main.statusBar1()->panelText(1); }
    // Replaced the way most programs save: a new file renamed over the old one.
    void replaceFile(const QByteArray& bytes) const
    {
        // Written under another name, then renamed over the path, so the followed path gets a new
        // file.
        const QString part = fixtures::writeFile(file_ + QStringLiteral(".new"), bytes);
        QFile::remove(file_);
        QVERIFY(QFile::rename(part, file_));
    }

    std::unique_ptr<GuiSession> gui_;
    QString path_, file_;
};

void TestReferenceFollower::init()
{
    gui_ = std::make_unique<GuiSession>();
    path_ = fixtures::newProject(gui_->dir.path());
    // The Note citing Jones is what keeps Jones when the file drops it.
    fixtures::open(path_).execute(QStringLiteral(
        "INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName) VALUES ('2026-01-02', 'H', 'S', 'Jones')"));
    db::programState().setProjectPath(path_);
    app::History::instance().setProject(path_);
    file_ = fixtures::writeFile(gui_->dir.filePath(QStringLiteral("refs.bib")), bib(QStringLiteral("Rivers"), true));
}

void TestReferenceFollower::cleanup()
{
    // The undo history is shared across tests, so it is cleared before the session goes.
    app::History::instance().clear();
    gui_.reset();
}

void TestReferenceFollower::changesToTheFile_followAndUndo()
{
    QWidget view;
    app::ReferenceFollower follower(&view);
    QVERIFY(follower.follow(file_));
    QCOMPARE(sources(), QStringList({"Jones|Water", "Smith2001|Rivers"}));
    // The first load counts both entries as added.
    QCOMPARE(status(), QStringLiteral("refs.bib: 2 source(s) added."));

    // The reference manager saves the file: the sources follow, as one step of Undo.
    replaceFile(bib(QStringLiteral("Rivers and Seas"), false));
    // Smith is updated and Jones, gone from the file, is kept because a Note cites it.
    QTRY_COMPARE_WITH_TIMEOUT(sources(), QStringList({"Jones|Water", "Smith2001|Rivers and Seas"}), 10000);
    QCOMPARE(status(),
             QStringLiteral("refs.bib: 1 updated, 1 no longer in the file but kept, as Notes cite them (Jones)."));
    QUndoStack* history = app::History::instance().stack();
    QCOMPARE(history->undoText(), QStringLiteral("Update Sources from refs.bib"));
    // The first undo brings back the first load; the second takes the first load away too, so
    // following the file was itself an undo step.
    app::History::instance().undo();
    QCOMPARE(sources(), QStringList({"Jones|Water", "Smith2001|Rivers"}));
    app::History::instance().undo();
    QCOMPARE(sources(), QStringList());
    app::History::instance().redo();
    app::History::instance().redo();
    QCOMPARE(sources(), QStringList({"Jones|Water", "Smith2001|Rivers and Seas"}));

    // Written half: nothing changes and the status bar says why.
    fixtures::writeFile(file_, "@book{Smith2001, title = {Riv");
    QTRY_VERIFY_WITH_TIMEOUT(status().endsWith(QStringLiteral("Nothing was changed.")), 10000);
    QCOMPARE(sources(), QStringList({"Jones|Water", "Smith2001|Rivers and Seas"}));
}

void TestReferenceFollower::openingTheView_bringsTheSourcesInStep()
{
    {
        QWidget view;
        app::ReferenceFollower follower(&view);
        QVERIFY(follower.follow(file_));
    }
    // Changed while the project was closed: the next view of it reads it as it opens.
    replaceFile(bib(QStringLiteral("Rivers Again"), true));
    QWidget view;
    app::ReferenceFollower follower(&view);
    QCOMPARE(follower.followedFile(), file_);
    QTRY_COMPARE_WITH_TIMEOUT(sources(), QStringList({"Jones|Water", "Smith2001|Rivers Again"}), 10000);

    // A named pipe in its place is refused at once, never waited on.
    QVERIFY(QFile::remove(file_));
    // A FIFO now stands at the followed path.
    QCOMPARE(::mkfifo(QFile::encodeName(file_).constData(), 0600), 0);
    QWidget next;
    app::ReferenceFollower again(&next);
    QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("it is a named pipe, not a file")), 10000);
    // The refused pipe leaves the sources as the last load left them.
    QCOMPARE(sources(), QStringList({"Jones|Water", "Smith2001|Rivers Again"}));
}

void TestReferenceFollower::bibliographyWindow_followsAndShowsWhatLeftTheFile()
{
    QWidget view;
    app::ReferenceFollower follower(&view);
    biblio::frmBibliography window;
    QVERIFY(!window.mnuStopFollowing->isEnabled());
    QVERIFY(window.lblReferenceFile->text().isEmpty());
    // A file that does not exist changes nothing and is not followed.
    gui_->dialogs.answers << gui_->dir.filePath(QStringLiteral("missing.bib"));
    window.mnuFollowReferenceFile->trigger();
    QVERIFY(gui_->dialogs.last().text.contains(QStringLiteral("Nothing was changed.")));
    QVERIFY(!follower.followedFile());

    gui_->dialogs.answers << file_;
    window.mnuFollowReferenceFile->trigger();
    QCOMPARE(follower.followedFile(), file_);
    QVERIFY(window.mnuStopFollowing->isEnabled());
    QVERIFY(window.lblReferenceFile->text().startsWith(QStringLiteral("The sources follow ")));
    // The window shows the file's first source as soon as it is loaded.
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Smith2001")); // the file's first, shown at once
    window.DataBiblio->moveLast();                                            // the sources in the order they came
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Jones"));

    // The file changes: the source shown stays shown.
    replaceFile(bib(QStringLiteral("Rivers"), false));
    // The status mentions the kept source once the reload is done.
    QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("kept")), 10000);
    QCOMPARE(window.txtSourceShortName->text(), QStringLiteral("Jones"));
    QVERIFY(window.lblReferenceFile->text().contains(QStringLiteral("no longer in it")));

    // Stopping the follow keeps the sources as they were last loaded.
    window.mnuStopFollowing->trigger();
    QVERIFY(!follower.followedFile());
    QVERIFY(window.lblReferenceFile->text().isEmpty());
    QCOMPARE(sources(), QStringList({"Jones|Water", "Smith2001|Rivers"}));
    // Taken back, the project follows the file again, and the window says so.
    app::History::instance().undo();
    QCOMPARE(follower.followedFile(), file_);
    QVERIFY(window.lblReferenceFile->text().startsWith(QStringLiteral("The sources follow ")));
}

QTEST_MAIN(TestReferenceFollower)
#include "tst_referencefollower.moc"
