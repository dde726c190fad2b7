/*
 * Checks whether app::AcceptProjectForView accepts three kinds of path for a view: a real project,
 * a text file with a project's extension, and a name with no file behind it. The data-driven view
 * test takes one row, builds that path, resets the global program state and points it there. It
 * then compares four things with the row: the return value, the scripted message boxes, the view's
 * caption and the recent-documents file. A row with an empty message expects acceptance and a new
 * caption. A row with a message expects refusal, one critical box and the old caption. The last
 * test removes two indexes from an older project and expects acceptance to put them back.
 */
#include "app/mdiform1.h"
#include "app/projectacceptance.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "platform/shell/recentdocuments.h"
#include "scripteddialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using app::ProjectView;
// Registers ProjectView with Qt's meta-type system, so QTest::addColumn and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(ProjectView)

class TestProjectAcceptance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void view_data();
    void view();
    void olderProject_getsTheIndexesItLacks();
};

void TestProjectAcceptance::view_data()
{
    QTest::addColumn<ProjectView>("kind");
    QTest::addColumn<QString>("file"); // "project", "text" or "missing"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    // The refusal expected for a file that exists but holds no project.
    const QString notProject = QStringLiteral("This file is not a Thesaro ME database or is corrupt. Use the Thesaro "
                                              "ME Utilities to repair a corrupt database.");
    // The caption column holds the full expected window title. The project's title contains
    // quotes, an ampersand and angle brackets, so an exact match shows the caption keeps them as
    // written, with no escaping.
    QTest::newRow("tree, project")
        << ProjectView::Tree << "project" << QString()
        << "Thesaro View of On \"Rivers\" & <Lakes> - Double-click in Note field to create a clone of the Note.";
    QTest::newRow("outline, project") << ProjectView::Outline << "project" << QString()
                                      << "Outline View of On \"Rivers\" & <Lakes>";
    QTest::newRow("datasheet, project") << ProjectView::Datasheet << "project" << QString()
                                        << "Datasheet View of On \"Rivers\" & <Lakes>";
    // An empty caption means the view must keep the title it had before the call.
    QTest::newRow("tree, not a project") << ProjectView::Tree << "text" << notProject << QString();
    QTest::newRow("tree, moved") << ProjectView::Tree << "missing"
                                 << "Error 3044. The file has been moved. Locate the databasein the File Open dialog."
                                 << QString();
    QTest::newRow("datasheet, moved")
        << ProjectView::Datasheet << "missing"
        << "Error 3044. The file has been moved. Locate the databasein the File Open dialog." << QString();
    QTest::newRow("outline, moved")
        << ProjectView::Outline << "missing"
        << "Error 3044. The file has been moved. Locate the database in the File Open dialog." << QString();
}

void TestProjectAcceptance::view()
{
    QFETCH(ProjectView, kind);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    // The "missing" rows keep this name, and no file is ever created under it; the other two kinds
    // replace it with a real file.
    QString path = dir.filePath(QStringLiteral("gone.tdb"));
    if (file == QLatin1String("project")) {
        path = fixtures::newProject(dir.path());
        // The expected captions of the project rows end in this title.
        fixtures::addTitleRow(fixtures::open(path), QStringLiteral("On \"Rivers\" & <Lakes>"));
    } else if (file == QLatin1String("text")) {
        path = fixtures::writeFile(dir.filePath(QStringLiteral("notes.tdb")), "just some words\n");
    }
    // The program state is global and outlives each row, so it is reset before the row's path is
    // set. The recent-documents file is deleted so that an entry left by an earlier row cannot
    // satisfy the final check.
    db::programState().reset();
    db::programState().setProjectPath(path);
    QFile::remove(shell::RecentDocumentsFile());
    // Collects the boxes the call shows; texts() and last() read them back below.
    ScriptedDialogs dialogs;
    app::MDIForm1 main;
    QWidget view;
    // A marker title: if the call refuses, the caption check expects this text unchanged.
    view.setWindowTitle(QStringLiteral("unchanged"));

    // Acceptance is expected exactly when the row names no message.
    QCOMPARE(app::AcceptProjectForView(&view, kind), message.isEmpty());
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(dialogs.last().title, QStringLiteral("Thesaro 32"));
        QCOMPARE(dialogs.last().icon, QMessageBox::Critical);
        // A refusal also leaves the load marked as failed in the shared state.
        QVERIFY(db::programState().bLoadFailed);
    }
    QCOMPARE(view.windowTitle(), caption.isEmpty() ? QStringLiteral("unchanged") : caption);
    // An opened project is among the desktop's recent documents; a refused one is not.
    QFile recent(shell::RecentDocumentsFile());
    // If the file cannot be opened, the contents read as empty, so a refused row passes when
    // nothing was written.
    const QByteArray documents = recent.open(QIODevice::ReadOnly) ? recent.readAll() : QByteArray();
    // Searches for the path as an encoded file URL. A project row needs it present; the other rows
    // need it absent.
    QCOMPARE(documents.contains(QUrl::fromLocalFile(path).toEncoded()), message.isEmpty());
}

void TestProjectAcceptance::olderProject_getsTheIndexesItLacks()
{
    QTemporaryDir dir;
    const QString path = fixtures::olderProject(dir.path());
    // Sorting by name fixes the order of the expected list.
    const QString indexes = QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('idxNotesSlot', "
                                           "'idxLinksKeyTo') ORDER BY name");
    {
        // This handle's scope ends with the block, before the program state opens the same file.
        const jet::Database d = fixtures::open(path);
        // Without these two indexes the project looks like one made before they existed.
        d.execute(QStringLiteral("DROP INDEX idxNotesSlot"));
        d.execute(QStringLiteral("DROP INDEX idxLinksKeyTo"));
        fixtures::addTitleRow(d, QStringLiteral("Older"));
    }
    db::programState().reset();
    db::programState().setProjectPath(path);
    ScriptedDialogs dialogs;
    app::MDIForm1 main;
    QWidget view;
    QVERIFY(app::AcceptProjectForView(&view, ProjectView::Tree));
    QCOMPARE(dialogs.texts(), QStringList());
    // The program's handle is closed before the fixture reopens the file to read its schema.
    db::programState().dbProject.close();
    // Both indexes exist again, listed in name order.
    QCOMPARE(fixtures::rows(fixtures::open(path), indexes),
             (QStringList{QStringLiteral("idxLinksKeyTo"), QStringLiteral("idxNotesSlot")}));
}

QTEST_MAIN(TestProjectAcceptance)
#include "tst_projectacceptance.moc"
