/*
 * Drives the dialogs that open, create, title and maintain projects through a GuiSession, with
 * each view kind replaced by a recording opener so tests can see which view was asked for without
 * building it. init starts a fresh session, clears the stored recent-file list, and registers an
 * opener for four view choices. Each opener appends its choice's number to opened_ and returns
 * viewAccepts_, which tests set to false when a view must refuse the file. select points a
 * dialog's folder picker at the session folder and waits for the wanted file to be selected.
 * Message boxes and windows shown are read back from gui_->dialogs, whose queued answers supply
 * the user's replies.
 */
#include "app/folderpicker.h"
#include "app/frmloaddb.h"
#include "app/frmloadrecent.h"
#include "app/frmnewdb.h"
#include "app/frmutils.h"
#include "app/mdiform1.h"
#include "app/viewdispatch.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "db/recentfiles.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/controls/filelists.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using app::MDIForm1;

class TestChoosers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void projectChooser_withoutFile_staysOpen();
    void projectChooser_opensTheChosenView_data();
    void projectChooser_opensTheChosenView();
    void projectChooser_quickStartOnlyInDatabaseView();
    void recentCommand_data();
    void recentCommand();
    void newDatabase_existingNameInOtherCase_asksAgain();
    void newDatabase_cancelledName_leavesNoFile();
    void titleDialog_data();
    void titleDialog();
    void titleDialog_leftWithoutTitle_writesThePath_data();
    void titleDialog_leftWithoutTitle_writesThePath();
    void recentChooser_leftEveryWay_choosesNoView_data();
    void recentChooser_leftEveryWay_choosesNoView();
    void utilities_needAFileAndReportTheirResult();
    void fiveProjectsOpened_areFiveRecentEntries();
    void recentChooser_isCentredAtItsOwnSize();
    void dialogs_enterPressesTheirDefault_data();
    void dialogs_enterPressesTheirDefault();
    void projectChooser_doubleClickOpensTheTreeView();
    void projectChooser_accessKeysPressTheirButtons_data();
    void projectChooser_accessKeysPressTheirButtons();

private:
    // A chooser's lists pointed at the test folder with this file selected.
    void select(app::FolderPicker* picker, const QString& name);

    // Rebuilt in init and destroyed in cleanup, so each test gets its own main window, folder and
    // dialog log.
    std::unique_ptr<GuiSession> gui_;
    QStringList opened_; // views the registered openers were asked for
    // Returned by every recording opener; false makes the opener behave like a view that cannot
    // load the file.
    bool viewAccepts_ = true;
};

void TestChoosers::init()
{
    gui_ = std::make_unique<GuiSession>();
    // With the stored list removed, StoredRecentFiles starts empty, so tests can compare it with
    // exactly the paths they open.
    db::programSettings()->remove(QStringLiteral("Recent Files"));
    opened_.clear();
    viewAccepts_ = true;
    // The lambdas capture this, so they are only valid while this test object lives; they are
    // re-registered for each test.
    for (db::ViewChoice choice :
         {db::TreeViewChoice, db::OutlineViewChoice, db::DatasheetViewChoice, db::LinkGeneratorChoice})
        app::RegisterView(choice, [this, choice] {
            // The number rather than a name is recorded, so expectations are strings such as "0"
            // or "-1".
            opened_ << QString::number(choice);
            // The opener's return tells the caller whether the view accepted the project.
            return viewAccepts_;
        });
}

// Dropping the session after each test closes its windows before the next init builds new ones.
void TestChoosers::cleanup() { gui_.reset(); }

void TestChoosers::select(app::FolderPicker* picker, const QString& name)
{
    picker->showFolder(gui_->dir.path());
    // An empty name leaves no file selected, which is how tests reach the no-file warnings.
    if (!name.isEmpty()) {
        picker->filFind->selectFile(name);
        // QTRY_COMPARE retries while processing events, so the selection is checked only once the
        // list has caught up with the folder just shown.
        QTRY_COMPARE(picker->filFind->fileName(), name);
    }
}

void TestChoosers::projectChooser_withoutFile_staysOpen()
{
    fixtures::newProject(gui_->dir.path());
    // The chooser is modal, so the scripted dialogs only log its name instead of running it.
    gui_->main.menuItem(QStringLiteral("mnuOpenDB"))->trigger();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("frmLoadDB"));
    app::frmLoadDB* chooser = gui_->main.projectChooser();
    select(chooser->picker, QString());
    // Asking for a view with nothing selected must warn, set no view choice, leave the chooser
    // Rejected and call no opener.
    chooser->chooseView(db::TreeViewChoice);
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not selected a database file."));
    QCOMPARE(gui_->dialogs.last().icon, QMessageBox::Warning);
    QCOMPARE(db::programState().iViewChoice, db::NoViewChoice);
    QCOMPARE(chooser->result(), int(QDialog::Rejected));
    QVERIFY(opened_.isEmpty());
}

void TestChoosers::projectChooser_opensTheChosenView_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("viewAccepts");
    QTest::addColumn<QString>("message");
    const QString notProject = QStringLiteral("This is not a Thesaro ME database or the database is corrupt. Use the "
                                              "Thesaro ME Utilities to repair a corrupt database.");
    QTest::newRow("database") << int(db::TreeViewChoice) << true << QString();
    QTest::newRow("datasheet") << int(db::DatasheetViewChoice) << true << QString();
    // Refusals by the Tree View and the link generator expect the not-a-database box; an Outline
    // refusal expects no box at all.
    QTest::newRow("database refused") << int(db::TreeViewChoice) << false << notProject;
    QTest::newRow("link generator refused") << int(db::LinkGeneratorChoice) << false << notProject;
    QTest::newRow("outline refused says nothing more") << int(db::OutlineViewChoice) << false << QString();
}

void TestChoosers::projectChooser_opensTheChosenView()
{
    QFETCH(int, choice);
    QFETCH(bool, viewAccepts);
    QFETCH(QString, message);
    viewAccepts_ = viewAccepts;
    // A non-ASCII file name checks that path, file name and folder are stored unchanged.
    const QString path = fixtures::newProject(gui_->dir.path(), QStringLiteral("Ünïcödé essay.tdb"));
    app::frmLoadDB* chooser = gui_->main.projectChooser();
    select(chooser->picker, QStringLiteral("Ünïcödé essay.tdb"));
    // The opener for the requested choice must be the only one called, whether or not it accepts.
    chooser->chooseView(db::ViewChoice(choice));

    const db::ProgramState& s = db::programState();
    QCOMPARE(opened_, QStringList{QString::number(choice)});
    QCOMPARE(s.stDBPath, path);
    QCOMPARE(s.stDBFile, QStringLiteral("Ünïcödé essay.tdb"));
    // The folder is stored with a trailing slash, so the stored path is folder plus file name.
    QCOMPARE(s.stDBFolder, gui_->dir.path() + QLatin1Char('/'));
    QCOMPARE(s.bDatasheetMode, choice == 3);
    // The file is added to the recent list even in rows where the view refuses it.
    QCOMPARE(db::recent::StoredRecentFiles(), QStringList{path});
    QCOMPARE(gui_->dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The chooser ends Accepted only when the opener returned true.
    QCOMPARE(chooser->result(), int(viewAccepts ? QDialog::Accepted : QDialog::Rejected));
}

void TestChoosers::projectChooser_quickStartOnlyInDatabaseView()
{
    // A copy of the program's own Quick Start file, placed in the session folder.
    QFile::copy(db::programFile(QStringLiteral("Quick Start.tdb")),
                gui_->dir.filePath(QStringLiteral("Quick Start.tdb")));
    app::frmLoadDB* chooser = gui_->main.projectChooser();
    select(chooser->picker, QStringLiteral("Quick Start.tdb"));
    // An Outline request on this file is answered with a notice and the Tree View is opened
    // instead, recorded as "0".
    chooser->chooseView(db::OutlineViewChoice);
    QCOMPARE(gui_->dialogs.texts(),
             QStringList{QStringLiteral("You can only view Thesaro ME Quick Start in Database view")});
    // The chosen file is flagged as the quick start in program state.
    QVERIFY(db::programState().bQuickStart);
    QCOMPARE(opened_, QStringList{QStringLiteral("0")});
}

void TestChoosers::recentCommand_data()
{
    // The entry kind decides below which path is written into the menu item.
    QTest::addColumn<QString>("entry"); // "" empty caption, "missing", "project", "quick start"
    QTest::addColumn<QString>("shown"); // the box or modal window shown
    QTest::addColumn<QStringList>("opened");
    // An empty caption warns just as the chooser does when no file is selected.
    QTest::newRow("empty entry") << ""
                                 << "You have not selected a database file." << QStringList();
    QTest::newRow("file moved") << "missing"
                                << "The file has been moved or deleted.\nLocate the database in the File Open dialog."
                                << QStringList();
    // An ordinary project opens the recent-file chooser to pick a view, so no opener runs yet.
    QTest::newRow("project") << "project"
                             << "frmLoadRecent" << QStringList();
    // A file named quick start opens the Tree View directly, with no box or chooser shown.
    QTest::newRow("quick start opens the Tree View") << "quick start"
                                                     << "" << QStringList{QStringLiteral("0")};
}

void TestChoosers::recentCommand()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QStringList, opened);
    // The path stays empty for the empty-entry row.
    QString path;
    if (entry == QLatin1String("missing"))
        path = gui_->dir.filePath(QStringLiteral("gone.tdb"));
    else if (entry == QLatin1String("project"))
        path = fixtures::newProject(gui_->dir.path());
    else if (entry == QLatin1String("quick start"))
        path = fixtures::newProject(gui_->dir.path(), QStringLiteral("quick start.tdb"));
    // The command reads its path from the menu item's text, so the test writes the path there
    // directly.
    gui_->main.menuItem(QStringLiteral("mnuRecentFile2"))->setText(path);
    gui_->main.mnuRecentFile_Click(2);
    // Exactly the expected box or window, or none, must have been shown.
    QCOMPARE(gui_->dialogs.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(opened_, opened);
    // The current project path is checked only for entries that name an existing file.
    if (!path.isEmpty() && entry != QLatin1String("missing"))
        QCOMPARE(db::programState().stDBPath, path);
}

void TestChoosers::newDatabase_existingNameInOtherCase_asksAgain()
{
    // The existing file differs from the requested name only in case, which must still count as
    // taken.
    const QString existing = fixtures::writeFile(gui_->dir.filePath(QStringLiteral("ESSAY.tdb")), "keep me");
    app::frmNewDB dialog(QStringLiteral("essay.tdb"));
    select(dialog.picker, QString());
    // The queued answer is what the prompt after the clash returns: a new name given without its
    // extension.
    gui_->dialogs.answers << QStringLiteral("Essay two");
    dialog.cmdOK_Click();
    QCOMPARE(gui_->dialogs.texts(),
             QStringList{QStringLiteral("essay.tdb already exists.\n\nEnter a different file name.")});
    QCOMPARE(gui_->dialogs.last().title, QStringLiteral("New Thesaro ME Database"));
    const QString created = gui_->dir.filePath(QStringLiteral("Essay two.tdb"));
    // The extension is added to the answered name, and the new file becomes the current project
    // and sole recent entry.
    QVERIFY(QFile::exists(created));
    QCOMPARE(db::programState().stDBPath, created);
    QCOMPARE(db::recent::StoredRecentFiles(), QStringList{created});
    // The created file is a real database holding the tblThesaro table.
    QVERIFY(fixtures::open(created).tableNames().contains(QStringLiteral("tblThesaro")));
    // The clashing file must keep its content: it is neither overwritten nor replaced.
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly) && f.readAll() == "keep me");
}

void TestChoosers::newDatabase_cancelledName_leavesNoFile()
{
    fixtures::writeFile(gui_->dir.filePath(QStringLiteral("essay.tdb")), "x");
    app::frmNewDB dialog(QStringLiteral("Essay.tdb"));
    select(dialog.picker, QString());
    // An empty reply cancels, so no second file appears and the dialog ends Rejected.
    gui_->dialogs.answers << QString(); // an empty answer
    dialog.cmdOK_Click();
    QCOMPARE(QDir(gui_->dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("essay.tdb")});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // "Essay.tdb" typed with its extension gets another one.
    gui_->dialogs.answers << QStringLiteral("Essay.tdb");
    // Through the menu, the typed name Essay.tdb receives a second extension, and the box after
    // the prompt is titled with the doubled name.
    gui_->main.menuItem(QStringLiteral("mnuNewDB"))->trigger();
    // The entry before the last is the name prompt itself.
    QCOMPARE(gui_->dialogs.shown.at(gui_->dialogs.shown.size() - 2).title, QStringLiteral("New Thesaro ME Database"));
    QCOMPARE(gui_->dialogs.last().title, QStringLiteral("Essay.tdb.tdb"));
}

void TestChoosers::titleDialog_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    // Quick Start spelt exactly, an empty title and newquenda are refused, while lower-case quick
    // start passes, so the check is case sensitive.
    QTest::newRow("Quick Start") << "Quick Start" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("newquenda") << "newquenda" << true;
    QTest::newRow("quick start") << "quick start" << false;
    // Quotes, an ampersand and angle brackets must reach program state exactly as typed.
    QTest::newRow("with quotes") << "On \"Rivers\" & <Lakes>" << false;
}

void TestChoosers::titleDialog()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    // The dialog's caption is built from the current project's file name, so the path is set
    // before it is constructed.
    db::programState().setProjectPath(fixtures::newProject(gui_->dir.path()));
    app::frmOptions dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Thesaro ME Project: project.tdb"));
    dialog.txtTitle->setText(title);
    dialog.chooseView(db::OutlineViewChoice);
    const db::ProgramState& s = db::programState();
    if (refused) {
        QCOMPARE(gui_->dialogs.texts(), QStringList{QStringLiteral("Please enter a valid Title for your project.")});
        QCOMPARE(gui_->dialogs.last().title, QStringLiteral("Thesaro ME Title"));
        // A refused title must not mark the project as new or open any view.
        QVERIFY(!s.bNewProject);
        QVERIFY(opened_.isEmpty());
    } else {
        QCOMPARE(s.stDBTitle, title);
        QVERIFY(s.bNewProject && s.bStartNewNote && !s.bDatasheetMode); // the Outline View edits no Note
        // The Outline View's opener records "-1".
        QCOMPARE(opened_, QStringList{QStringLiteral("-1")});
        // The view's load writes the title row, not the dialog.
        QCOMPARE(fixtures::rows(fixtures::open(s.stDBPath), QStringLiteral("SELECT COUNT(*) FROM tblThesaro")),
                 QStringList{QStringLiteral("0")});
    }
}

// Cancel, Esc and the close box: one way out.
static void addWaysOut()
{
    // Each row names one way of dismissing a dialog; the same rows drive the title dialog and the
    // recent chooser tests.
    QTest::addColumn<QString>("way");
    for (const char* way : {"Cancel", "Esc", "close box"})
        QTest::newRow(way) << way;
}

static void leave(QDialog& dialog, QPushButton* cancel, const QString& way)
{
    // Shown first, so Esc and close act on a visible window.
    dialog.show();
    if (way == QLatin1String("Cancel"))
        cancel->click();
    else if (way == QLatin1String("Esc"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    // Every way out must leave the dialog hidden.
    QVERIFY(dialog.isHidden());
}

void TestChoosers::titleDialog_leftWithoutTitle_writesThePath_data() { addWaysOut(); }

void TestChoosers::titleDialog_leftWithoutTitle_writesThePath()
{
    QFETCH(QString, way);
    const QString path = fixtures::newProject(gui_->dir.path());
    db::programState().setProjectPath(path);
    app::frmOptions dialog;
    leave(dialog, dialog.cmdCancel, way);
    // Leaving without a title still writes title row 1, holding the project's full path as its
    // title.
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT TitleID, Title FROM tblThesaro")),
             QStringList{QStringLiteral("1|") + path});
    QVERIFY(opened_.isEmpty());
}

void TestChoosers::recentChooser_leftEveryWay_choosesNoView_data() { addWaysOut(); }

void TestChoosers::recentChooser_leftEveryWay_choosesNoView()
{
    QFETCH(QString, way);
    // A prior choice is set so the test proves that leaving overwrites it with ChooserCancelled.
    db::programState().iViewChoice = db::TreeViewChoice;
    app::frmLoadRecent chooser(&gui_->main);
    leave(chooser, chooser.cmdCancel, way);
    QCOMPARE(db::programState().iViewChoice, db::ChooserCancelled);
}

void TestChoosers::utilities_needAFileAndReportTheirResult()
{
    fixtures::newProject(gui_->dir.path());
    app::frmUtils utils;
    // Each utility needs a selected file; with none, Backup warns and does nothing else.
    select(utils.picker, QString());
    utils.cmdBackup_Click();
    QCOMPARE(gui_->dialogs.texts(), QStringList{QStringLiteral("You have not selected a database file.")});

    select(utils.picker, QStringLiteral("project.tdb"));
    utils.cmdBackup_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Backup successful."));
    QCOMPARE(gui_->dialogs.last().title, QStringLiteral("Backup"));
    // The backup is written beside the project with the .bak extension.
    QVERIFY(QFile::exists(gui_->dir.filePath(QStringLiteral("project.bak"))));
    utils.cmdCompact_Click();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("Your database has been compacted."));
    utils.cmdRepair_Click();
    QVERIFY(
        gui_->dialogs.last().text.startsWith(QLatin1String("Your database has been repaired.\nNo damage was found")));

    // Import reads expnotes.txt from the user folder; removing it first brings up the missing-file
    // message naming that folder.
    QFile::remove(db::userFolder() + QStringLiteral("/expnotes.txt"));
    utils.cmdImport_Click();
    QCOMPARE(gui_->dialogs.last().text,
             QStringLiteral("The file, expnotes.txt, is not in the Thesaro folder.\nCopy the file from the "
                            "Fennick folder.\nThesaro ME looked for it in %1.")
                 .arg(db::userFolder()));
    // One CSV row whose quoted Contents holds a comma, so the quoted field must not be split.
    fixtures::writeFile(db::userFolder() + QStringLiteral("/expnotes.txt"),
                        "Date_Created,Heading,Contents\n2024-05-01,Idea,\"A, B\"\n");
    utils.cmdImport_Click();
    QCOMPARE(gui_->dialogs.last().title, QStringLiteral("Import FNK Notes"));
    QVERIFY(gui_->dialogs.last().text.startsWith(QLatin1String("Import succeeded.")));
    // Heading is stored as Key and Contents as TextNote.
    QCOMPARE(fixtures::rows(fixtures::open(gui_->dir.filePath(QStringLiteral("project.tdb"))),
                            QStringLiteral("SELECT \"Key\", TextNote FROM Notes")),
             QStringList{QStringLiteral("Idea|A, B")});
}

void TestChoosers::fiveProjectsOpened_areFiveRecentEntries()
{
    // The Tree View records its project as it accepts it, and so does the chooser.
    app::RegisterView(db::TreeViewChoice, [this] {
        gui_->main.UpdateFileMenu(db::programState().stDBPath);
        return true;
    });
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        const QString name = QStringLiteral("p%1.tdb").arg(i);
        // Prepending builds the expected list newest first, ending with p1.tdb.
        expected.prepend(fixtures::newProject(gui_->dir.path(), name));
        app::frmLoadDB* chooser = gui_->main.projectChooser();
        select(chooser->picker, name);
        chooser->chooseView(db::TreeViewChoice);
        // Opening the File menu after each project must not change the stored list.
        gui_->main.mnuFile_Opening();
    }
    QCOMPARE(db::recent::StoredRecentFiles(), expected);

    // A file chosen for a utility is not opened as a project.
    app::frmUtils utils;
    select(utils.picker, QStringLiteral("p2.tdb"));
    utils.cmdBackup_Click();
    // With the Tree View discarded, the file backed up in the utility, p2.tdb, must not be added
    // or moved up.
    app::DiscardViews({"frmTree"});
    gui_->main.mnuFile_Opening();
    QCOMPARE(db::recent::StoredRecentFiles(), expected);
}

void TestChoosers::recentChooser_isCentredAtItsOwnSize()
{
    app::frmLoadRecent chooser(&gui_->main);
    chooser.show();
    // The shown size must equal the size hint grown to at least the minimum hint.
    QCOMPARE(chooser.size(), chooser.sizeHint().expandedTo(chooser.minimumSizeHint()));
    const QPoint off = chooser.frameGeometry().center() - chooser.screen()->availableGeometry().center();
    // Up to 4 pixels in total away from the screen's available centre is allowed; the failure
    // message prints the offset.
    QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
}

void TestChoosers::dialogs_enterPressesTheirDefault_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::newRow("project chooser") << "frmLoadDB"
                                     << "cmdDBase";
    QTest::newRow("recent-file chooser") << "frmLoadRecent"
                                         << "cmdDBase";
    QTest::newRow("new project") << "frmNewDB"
                                 << "cmdOK";
    QTest::newRow("project title") << "frmOptions"
                                   << "cmdOutline";
    QTest::newRow("utilities") << "frmUtils"
                               << "cmdCancel";
}

void TestChoosers::dialogs_enterPressesTheirDefault()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    // The title dialog reads the current project's path when built, so one is set for every row.
    db::programState().setProjectPath(fixtures::newProject(gui_->dir.path()));
    std::unique_ptr<QDialog> window;
    if (dialog == QLatin1String("frmLoadDB"))
        window = std::make_unique<app::frmLoadDB>();
    else if (dialog == QLatin1String("frmLoadRecent"))
        window = std::make_unique<app::frmLoadRecent>();
    else if (dialog == QLatin1String("frmNewDB"))
        window = std::make_unique<app::frmNewDB>(QStringLiteral("x.tdb"));
    else if (dialog == QLatin1String("frmOptions"))
        window = std::make_unique<app::frmOptions>();
    else
        window = std::make_unique<app::frmUtils>();
    QStringList defaults;
    // Every button flagged default is collected, so the comparison fails when there is none or
    // more than one.
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->isDefault())
            defaults << b->objectName();
    }
    QCOMPARE(defaults, QStringList{button});
}

void TestChoosers::projectChooser_doubleClickOpensTheTreeView()
{
    fixtures::newProject(gui_->dir.path());
    app::frmLoadDB* chooser = gui_->main.projectChooser();
    select(chooser->picker, QStringLiteral("project.tdb"));
    // Emitting the list's double-click signal acts as a double-click on the selected file.
    Q_EMIT chooser->picker->filFind->fileDoubleClicked(QStringLiteral("project.tdb"));
    // The Tree View is recorded as "0" and the chooser closes as Accepted.
    QCOMPARE(opened_, QStringList{QStringLiteral("0")});
    QCOMPARE(chooser->result(), int(QDialog::Accepted));
}

void TestChoosers::projectChooser_accessKeysPressTheirButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");
    // The hint underlines the same letters; it must not take them from the buttons.
    QTest::newRow("Alt+O") << int(Qt::Key_O) << "-1";
    QTest::newRow("Alt+D") << int(Qt::Key_D) << "0";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "3";
}

void TestChoosers::projectChooser_accessKeysPressTheirButtons()
{
    QFETCH(int, key);
    QFETCH(QString, opened);
    fixtures::newProject(gui_->dir.path());
    app::frmLoadDB* chooser = gui_->main.projectChooser();
    // Access keys only reach an active window, so the test waits for activation before pressing.
    chooser->show();
    chooser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chooser));
    select(chooser->picker, QStringLiteral("project.tdb"));
    // With focus in the file list, the keys must still reach the buttons.
    chooser->picker->filFind->setFocus();
    QTest::keyClick(chooser->windowHandle(), Qt::Key(key), Qt::AltModifier);
    // QTRY_COMPARE allows the press to be handled after further events.
    QTRY_COMPARE(opened_, QStringList{opened});
}

QTEST_MAIN(TestChoosers)
#include "tst_choosers.moc"
