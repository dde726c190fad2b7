/*
 * Drives the compile window and the Compile menu command end to end. The window lists the
 * installed citation styles and narrows them from a search box. It checks a reference document and
 * a style file before accepting, then stores its choice in the program settings so that a later
 * window starts from it. The menu test runs the whole path from the modal window through the save
 * box to a compiled .docx opened through the desktop, and it needs pandoc on the path. Dialog
 * answers are queued on ScriptedDialogs in the order the code asks for them.
 */
#include "app/frmcompile.h"
#include "app/mdiform1.h"
#include "db/folders.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "platform/controls/panelstatusbar.h"
#include "recordingdesktop.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TestFrmCompile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void styleList_narrowsAsTypedAndRemembersTheChoice();
    void styleFile_isCheckedThenComesFirst();
    void menuCommand_compilesOpensOrCancels();
};

void TestFrmCompile::styleList_narrowsAsTypedAndRemembersTheChoice()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    db::programSettings()->remove(QStringLiteral("Compile")); // what an earlier run chose
    app::frmCompile first;
    // More than a thousand entries proves that the list holds the full installed set before any
    // filter is typed.
    QVERIFY2(first.lstStyles->count() > 1000, "the installed styles are listed");
    QCOMPARE(first.options().style.name, QStringLiteral("chicago-note-bibliography")); // at first
    // Words in any order, either case, narrow the list; the arrows move in it from the box.
    QTest::keyClicks(first.txtFindStyle, QStringLiteral("9th language modern"));
    QVERIFY(first.lstStyles->count() >= 1);
    QCOMPARE(first.lstStyles->item(0)->text(), QStringLiteral("Modern Language Association 9th edition"));
    // Down then Up lands back on row 0 while the keyboard stays in the search box, so the arrows
    // act on the list from there.
    QTest::keyClick(first.txtFindStyle, Qt::Key_Down);
    QTest::keyClick(first.txtFindStyle, Qt::Key_Up);
    QCOMPARE(first.lstStyles->currentRow(), 0);
    QVERIFY(first.lblStyle->text().contains(QStringLiteral("by author")));
    // A reference document that is not there keeps the window open.
    first.txtReferenceDoc->setText(dir.filePath(QStringLiteral("none.docx")));
    // Compile refuses a reference path that is missing: a box reports it, and the dialog is not
    // accepted.
    first.cmdCompile->click();
    QVERIFY(dialogs.last().text.contains(QStringLiteral("does not exist")));
    QVERIFY(first.result() != QDialog::Accepted);
    // A one-byte file is enough for the reference check to pass; only its presence matters here.
    const QString reference = fixtures::writeFile(dir.filePath(QStringLiteral("reference.docx")), "x");
    first.txtReferenceDoc->setText(reference);
    first.cmdCompile->click();
    QCOMPARE(first.result(), int(QDialog::Accepted));
    // The stored choice is the style's identifier, not the title shown in the list.
    QCOMPARE(first.options().style.name, QStringLiteral("modern-language-association"));

    // A new window reads the style and the reference path back from the settings written when the
    // first one was accepted.
    app::frmCompile next;
    QCOMPARE(next.options().style.name, QStringLiteral("modern-language-association"));
    QCOMPARE(next.options().referenceDoc, reference);
    QTest::keyClicks(next.txtFindStyle, QStringLiteral("no style is called this"));
    QCOMPARE(next.lstStyles->count(), 0);
    // With an empty list there is no current style, so Compile asks for one instead of accepting.
    next.cmdCompile->click();
    QCOMPARE(dialogs.last().text, QStringLiteral("Choose a citation style."));
}

void TestFrmCompile::styleFile_isCheckedThenComesFirst()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    app::frmCompile window;
    // The queued path is what the file box returns, and HTML is rejected because it is not a
    // citation style.
    dialogs.answers << fixtures::writeFile(dir.filePath(QStringLiteral("notes.csl")), "<html>not a style</html>");
    window.cmdStyleFile->click();
    QVERIFY(dialogs.last().text.contains(QStringLiteral("is not a citation style")));
    // A minimal note-class style whose title uses &amp; to check that the list shows the decoded
    // title.
    const QString own = fixtures::writeFile(
        dir.filePath(QStringLiteral("own.csl")),
        "<?xml version=\"1.0\"?>\n<style xmlns=\"http://purl.org/net/xbiblio/csl\" class=\"note\" version=\"1.0\">"
        "<info><title>My Department &amp; Me</title><category citation-format=\"note\"/></info></style>");
    dialogs.answers << own;
    window.cmdStyleFile->click();
    // An accepted style file is placed at the top of the list and selected.
    QCOMPARE(window.lstStyles->currentRow(), 0);
    QCOMPARE(window.lstStyles->currentItem()->text(), QStringLiteral("My Department & Me"));
    QCOMPARE(window.options().style.file, own);
    // The note citation format is described as footnotes in the label.
    QVERIFY(window.lblStyle->text().contains(QStringLiteral("footnotes")));
    QVERIFY2(window.lblStyle->text().startsWith(QStringLiteral("My Department & Me: ")),
             qPrintable(window.lblStyle->text())); // the style's title, not its file's name
}

void TestFrmCompile::menuCommand_compilesOpensOrCancels()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        QSKIP("pandoc is not installed (scripts/setup.sh installs it)");
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop(dir.filePath(QStringLiteral("p.pdf")));
    app::MDIForm1 main;
    // The shared program state is reset before the project path is set, so nothing from an earlier
    // test carries over.
    db::programState().reset();
    const QString project = fixtures::newProject(dir.path());
    fixtures::addNote(fixtures::open(project), QStringLiteral("Rivers"), QStringLiteral("Rhine"),
                      QStringLiteral("Wide & deep."));
    db::programState().setProjectPath(project);
    db::programState().stDBTitle = QStringLiteral("Rivers");

    main.menuItem(QStringLiteral("mnuCompile"))->trigger(); // the window cancelled
    QCOMPARE(dialogs.last().kind, QStringLiteral("modal"));
    QCOMPARE(dialogs.last().text, QStringLiteral("frmCompile"));

    const QString output = dir.filePath(QStringLiteral("Essay"));
    // Two answers are queued in order: Accepted for the compile window, then the save path without
    // an extension, to which ".docx" is added.
    dialogs.answers << int(QDialog::Accepted) << output;
    main.menuItem(QStringLiteral("mnuCompile"))->trigger();
    QCOMPARE(dialogs.last().kind, QStringLiteral("save"));
    // The save box offers the project title as the file name.
    QVERIFY(dialogs.offeredPath.endsWith(QStringLiteral("/Rivers.docx")));
    QCOMPARE(desktop.opened, QStringList{QUrl::fromLocalFile(output + QStringLiteral(".docx")).toString()});
    QVERIFY(QFile::exists(output + QStringLiteral(".docx")));
    // Panel 1 names the output file and its folder in native separators, followed by a parenthesis
    // whose contents the test does not pin down.
    QVERIFY2(main.statusBar1()->panelText(1).startsWith(QStringLiteral("Compiled to Essay.docx in ")
                                                        + QDir::toNativeSeparators(dir.path()) + QStringLiteral(" (")),
             qPrintable(main.statusBar1()->panelText(1)));
}

QTEST_MAIN(TestFrmCompile)
#include "tst_frmcompile.moc"
