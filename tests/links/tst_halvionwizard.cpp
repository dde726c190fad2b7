/*
 * Exercises the link generator window, frmHalvionWizard, on projects made by project(): a title
 * holding & and angle brackets, and optionally forty Sub-Headings under one Heading whose Notes
 * alternate between two texts. Tests call load and OK directly and read the result from the
 * window's message labels, the dialog log and linkRows, which opens whichever project the program
 * state names at that moment. The last two tests reach the window through the main window instead:
 * a menu command on an open project, and a button in the project chooser, where the window appears
 * only after the chooser has closed.
 */
#include "app/folderpicker.h"
#include "app/frmloaddb.h"
#include "app/mdiform1.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "links/frmhalvionwizard.h"
#include "platform/controls/filelists.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using links::frmHalvionWizard;

// The link generator's window, on projects made by the test.
class TestHalvionWizard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a new session; the project is made by the test itself, since some need one
    // without Headings.
    void init();
    void cleanup();
    void load_needsHeadings();
    void fromTheDataMenu_onTheOpenProject();
    void ok_reportsEachStep();
    void cancel_leavesLinksAsTheyWere();
    void opensOnceItsChooserHasClosed();

private:
    // Makes a new project in the session folder, records it as the program's project and returns
    // its path.
    QString project(bool withNotes);
    // Reads the Links of the project the program state names now, so it follows the latest
    // project() call.
    QStringList linkRows()
    {
        return fixtures::rows(fixtures::open(db::programState().stDBPath),
                              QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links ORDER BY 1"));
    }

    std::unique_ptr<GuiSession> gui_;
};

void TestHalvionWizard::init() { gui_ = std::make_unique<GuiSession>(); }

void TestHalvionWizard::cleanup() { gui_.reset(); }

QString TestHalvionWizard::project(bool withNotes)
{
    const QString path = fixtures::newProject(gui_->dir.path());
    const jet::Database d = fixtures::open(path);
    // A title with & and angle brackets, checked later to appear as written in the window title.
    fixtures::addTitleRow(d, QStringLiteral("Deltas & <Rivers>"));
    if (withNotes) {
        // Sub 0 to Sub 39; odd ones hold the river's mouth and even ones a lake, so 20 Notes
        // contain river's.
        for (int i = 0; i < 40; ++i)
            fixtures::addNote(d, QStringLiteral("Essay"), QStringLiteral("Sub %1").arg(i),
                              i % 2 ? QStringLiteral("the river's mouth") : QStringLiteral("a lake"));
    }
    // The wizard is given no path; it is built after this call.
    db::programState().setProjectPath(path);
    return path;
}

void TestHalvionWizard::load_needsHeadings()
{
    project(false);
    frmHalvionWizard empty;
    // No Headings yet: load refuses and says why.
    QVERIFY(!empty.load());
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("As you have not created any Headings or SubHeadings for this "
                                                       "Project, Links cannot be generated."));
    project(true);
    frmHalvionWizard w;
    QVERIFY(w.load());
    QCOMPARE(w.windowTitle(), QStringLiteral("Halvion Link Generator - Generate Links for Deltas & <Rivers>"));
    // Three parameters to choose from.
    QCOMPARE(w.lstFields->count(), 3);
    QVERIFY(w.cmdOK->isDefault());
}

void TestHalvionWizard::ok_reportsEachStep()
{
    project(true);
    frmHalvionWizard w;
    QVERIFY(w.load());
    // The link string is checked before the parameter.
    w.OK();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not entered a Link string."));
    w.txtLinkString->setText(QStringLiteral("Sub 1?"));
    w.OK();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not selected a Link parameter."));
    // A current row the writer did not choose is no parameter.
    w.lstFields->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    w.OK();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("You have not selected a Link parameter."));
    QCOMPARE(linkRows().size(), 0);
    w.lstFields->setCurrentRow(1); // SubHeadings: Sub 10 … Sub 19
    w.OK();
    QCOMPARE(w.lblMessage->text(), QStringLiteral("Generation of links succeeded."));
    // Ten Sub-Headings match, and 90 is 10 × 9.
    QCOMPARE(w.lblLinksAdded->text(), QStringLiteral("90 new Link(s)."));
    QCOMPARE(linkRows().size(), 90);
    // The 90 Links exist already, so a second run adds none.
    w.OK(); // again: nothing new
    QCOMPARE(w.lblMessage->text(), QStringLiteral("Generation of links succeeded."));
    QCOMPARE(w.lblLinksAdded->text(), QStringLiteral("0 new Link(s)."));
    // Another parameter chosen by the keys: neither line is left from the last generation.
    w.show();
    QApplication::setActiveWindow(&w);
    w.lstFields->setFocus();
    // From row 1, Down moves to row 2; the change of parameter clears both labels.
    QTest::keyClick(w.lstFields, Qt::Key_Down);
    QCOMPARE(w.lblMessage->text(), QString());
    QCOMPARE(w.lblLinksAdded->text(), QString());
    w.txtLinkString->setText(QStringLiteral("ocean"));
    w.lstFields->setCurrentRow(2);
    w.OK();
    // No Note holds ocean, so a message stands instead of a count.
    QCOMPARE(w.lblMessage->text(), QStringLiteral("No matches found."));
}

void TestHalvionWizard::cancel_leavesLinksAsTheyWere()
{
    project(true);
    frmHalvionWizard w;
    QVERIFY(w.load());
    // The string holds an apostrophe; the 20 odd Notes contain it.
    w.txtLinkString->setText(QStringLiteral("river's"));
    w.lstFields->setCurrentRow(2); // Notes: 20 of them
    // Cancel pressed while the Links are written.
    QTimer::singleShot(0, w.cmdCancelGeneration, &QPushButton::click);
    w.OK();
    QCOMPARE(w.lblMessage->text(), QStringLiteral("Generation cancelled: no Links were added."));
    // A cancelled run leaves no Links at all.
    QCOMPARE(linkRows(), QStringList());
    // After the run OK is back on and the cancel button hidden.
    QVERIFY(w.cmdOK->isEnabled() && w.cmdCancelGeneration->isHidden());
}

void TestHalvionWizard::opensOnceItsChooserHasClosed()
{
    // The file picked in the chooser below.
    const QFileInfo file(project(true));
    links::RegisterLinkGenerator();
    gui_->main.menuItem(QStringLiteral("mnuOpenDB"))->trigger(); // modal: only noted
    app::frmLoadDB* chooser = gui_->main.projectChooser();
    // QTRY waits until the file list reports the chosen file before the button is pressed.
    chooser->picker->showFolder(file.absolutePath());
    chooser->picker->filFind->selectFile(file.fileName());
    QTRY_COMPARE(chooser->picker->filFind->fileName(), file.fileName());
    // Cleared so the checks below see only dialogs that follow the button.
    gui_->dialogs.shown.clear();
    chooser->cmdHalvionWizard->click();
    // The button accepts the chooser.
    QCOMPARE(chooser->result(), int(QDialog::Accepted));
    // Nothing opens while the button's click is running.
    QVERIFY(gui_->dialogs.shown.isEmpty()); // not over the chooser
    // QTRY waits for the wizard, which opens after the chooser has closed.
    QTRY_COMPARE(gui_->dialogs.last().text, QStringLiteral("frmHalvionWizard"));
}

// From an open project the link generator works on it; the Tree View stays open and
// shows the new Links.
void TestHalvionWizard::fromTheDataMenu_onTheOpenProject()
{
    project(true);
    QVERIFY(tree::OpenTreeView());
    // The session calls this when a modal dialog opens; the cast assumes the only modal opened
    // here is the wizard, which is filled in and run inside the modal call.
    gui_->dialogs.onModal = [](QDialog& dialog) {
        auto& w = static_cast<frmHalvionWizard&>(dialog);
        w.txtLinkString->setText(QStringLiteral("Sub 1?"));
        w.lstFields->setCurrentRow(1);
        w.OK();
    };
    gui_->main.menuItem(QStringLiteral("mnuLinkGenerator"))->trigger();
    QCOMPARE(gui_->dialogs.last().text, QStringLiteral("frmHalvionWizard"));
    // The same 90 Links as when OK is called directly.
    QCOMPARE(linkRows().size(), 90);
    // The Tree View is still open after the generator ran.
    QVERIFY(tree::frmTree::instance());
}

QTEST_MAIN(TestHalvionWizard)
#include "tst_halvionwizard.moc"
