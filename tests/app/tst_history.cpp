/*
 * Checks that app::History records each app::Change scope as exactly one undo step. Undo and redo
 * must restore the Notes and Links rows exactly, rowids included. Each test builds a fresh project
 * in init, points both the program state and the History singleton at it, and clears the history.
 * Cleanup clears it again, because the singleton outlives each test. Changes are made through the
 * db functions inside a Change scope, and the step appears once the scope closes. The tests also
 * cover a failed change, bulk link generation, rows altered outside the History, and switching to
 * another project.
 */
#include "app/history.h"
#include "app/mdiform1.h"
#include "db/linkgenerator.h"
#include "db/outline.h"
#include "db/programstate.h"
#include "fixtures.h"
#include "guisession.h"
#include "platform/jet/jeterror.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// Every row of the tables the history keeps, rowids included.
QStringList everything(const QString& path)
{
    const jet::Database db = fixtures::open(path);
    // Ordering by rowid makes two snapshots compare equal only when the same rows sit at the same
    // rowids.
    return fixtures::rows(db, QStringLiteral("SELECT rowid, * FROM Notes ORDER BY rowid"))
           + fixtures::rows(db, QStringLiteral("SELECT rowid, * FROM Links ORDER BY rowid"));
}

// A Note text of a few kilobytes with markup characters and non-Latin words, different
// for each number: large enough that Undo stores it on disk rather than in memory.
QString longText(int number) { return QStringLiteral("Rivers <%1> & \"banks\" Ελληνικά ").arg(number).repeated(120); }

} // namespace

// Each change made in a Change scope is one step; undo and redo write back exactly the
// rows as they were, whatever the change touched.
class TestHistory : public QObject {
    Q_OBJECT
private slots:
    // Each run gets its own GuiSession and project: one title row, three notes under two headings,
    // and two links, so that every kind of change has rows to touch.
    void init()
    {
        gui_ = std::make_unique<GuiSession>();
        path_ = fixtures::newProject(gui_->dir.path());
        const jet::Database d = fixtures::open(path_);
        fixtures::addTitleRow(d, QStringLiteral("History"));
        fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Danube"), QStringLiteral("Blue \"river\" <b>"));
        fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Rhine"), QStringLiteral("Wide"));
        fixtures::addNote(d, QStringLiteral("Ωμέγα"), QStringLiteral("Τέλος"), QStringLiteral("End"));
        fixtures::addLink(d, QStringLiteral("Danube"), QStringLiteral("Rhine"));
        fixtures::addLink(d, QStringLiteral("Τέλος"), QStringLiteral("Danube"));
        db::programState().setProjectPath(path_);
        app::History::instance().setProject(path_);
        // Clearing after setProject starts every test with an empty stack.
        app::History::instance().clear();
    }
    void cleanup()
    {
        // The History is a singleton, so without this its steps would carry into the next test.
        app::History::instance().clear();
        gui_.reset();
    }

    void eachKindOfChange_isOneStepBackAndForth_data()
    {
        QTest::addColumn<QString>("kind");
        // Each row name is also the Change's name, which the Undo and Redo menu texts repeat.
        for (const char* k :
             {"rename heading", "rename sub-heading", "delete sub-heading with links", "new heading", "new sub-heading",
              "link", "unlink", "link generation", "new long notes", "long note rewritten"})
            QTest::newRow(k) << k;
    }
    void eachKindOfChange_isOneStepBackAndForth()
    {
        QFETCH(QString, kind);
        const QStringList before = everything(path_);
        {
            // Declared before the database handle, the Change is destroyed after it, so the step
            // is recorded once the handle below has closed.
            const app::Change change(kind);
            const jet::Database db = fixtures::open(path_);
            if (kind == QLatin1String("rename heading"))
                db::RenameHeading(db, QStringLiteral("Rivers"), QStringLiteral("Streams"));
            else if (kind == QLatin1String("rename sub-heading"))
                db::RenameSubHeading(db, QStringLiteral("Danube"), QStringLiteral("Donau"));
            else if (kind == QLatin1String("delete sub-heading with links"))
                db::DeleteSubHeading(db, QStringLiteral("Danube"));
            else if (kind == QLatin1String("new heading"))
                db::AddHeading(db, QStringLiteral("Lakes"));
            else if (kind == QLatin1String("new sub-heading"))
                db::AddSubHeading(db, QStringLiteral("Rivers"), QStringLiteral("Elbe"));
            else if (kind == QLatin1String("link"))
                db::AddLink(db, QStringLiteral("Rhine"), QStringLiteral("Τέλος"));
            else if (kind == QLatin1String("unlink"))
                db::DeleteLink(db, QStringLiteral("Rhine"), QStringLiteral("Danube"));
            else if (kind == QLatin1String("new long notes")) // kept by their hash until taken back
                for (int i = 0; i < 3; ++i)
                    fixtures::addNote(db, QStringLiteral("Long"), QStringLiteral("L%1").arg(i), longText(i));
            else if (kind == QLatin1String("long note rewritten")) // large images go to the store
                db.execute(QStringLiteral("UPDATE Notes SET Note = ?, TextNote = ? WHERE \"Key\" = 'Danube'"),
                           {longText(7), longText(8)});
            else
                db::GenerateLinks(db, {QStringLiteral("Danube"), QStringLiteral("Rhine"), QStringLiteral("Τέλος")});
        }
        const QStringList after = everything(path_);
        // A change that altered no row would leave no step, so this guards the step count below.
        QVERIFY(after != before);
        QUndoStack* stack = app::History::instance().stack();
        QCOMPARE(stack->count(), 1);
        // Undo's text carries an access mark, while Redo's text below carries none.
        QCOMPARE(gui_->main.menuItem(QStringLiteral("mnuUndo"))->text(), QStringLiteral("Und&o ") + kind);
        QVERIFY(gui_->main.menuItem(QStringLiteral("mnuUndo"))->isEnabled());

        // Undo, redo and undo again must each land exactly on the matching snapshot, so the step
        // holds both the old and the new rows.
        app::History::instance().undo();
        QCOMPARE(everything(path_), before);
        QCOMPARE(gui_->main.menuItem(QStringLiteral("mnuRedo"))->text(), QStringLiteral("Redo ") + kind);
        app::History::instance().redo();
        QCOMPARE(everything(path_), after);
        app::History::instance().undo();
        QCOMPARE(everything(path_), before);
        // No box may appear during a clean round trip.
        QCOMPARE(gui_->dialogs.texts(), QStringList());
    }

    void thousandsOfGeneratedLinks_goBackInOneStep()
    {
        QStringList matches;
        {
            const jet::Database d = fixtures::open(path_);
            // The sixty notes go in one transaction outside any Change, so they belong to the
            // before snapshot rather than to a step.
            jet::Transaction t(d);
            for (int i = 0; i < 60; ++i) {
                fixtures::addNote(d, QStringLiteral("Many"), QStringLiteral("s%1").arg(i));
                matches << QStringLiteral("s%1").arg(i);
            }
            t.commit();
        }
        const QStringList before = everything(path_);
        {
            const app::Change change(QStringLiteral("Generate Links"));
            db::GenerateLinks(fixtures::open(path_), matches);
        }
        // Thousands of link rows result from one call, yet they form a single step, and one undo
        // removes them all.
        QCOMPARE(fixtures::rows(fixtures::open(path_), QStringLiteral("SELECT COUNT(*) FROM Links")),
                 QStringList{QStringLiteral("3542")});
        QCOMPARE(app::History::instance().stack()->count(), 1);
        app::History::instance().undo();
        QCOMPARE(everything(path_), before);
    }

    void changeThatChangesNothing_leavesNoStep()
    {
        {
            const app::Change change(QStringLiteral("refused"));
            const jet::Database db = fixtures::open(path_);
            // Danube to Rhine is already linked in init, so AddLink throws. The scope then closes
            // with nothing changed, leaves no step, and Undo stays disabled.
            QVERIFY_THROWS_EXCEPTION(jet::JetError, db::AddLink(db, QStringLiteral("Danube"), QStringLiteral("Rhine")));
        }
        QCOMPARE(app::History::instance().stack()->count(), 0);
        QVERIFY(!gui_->main.menuItem(QStringLiteral("mnuUndo"))->isEnabled());
    }

    void rowsChangedByAnotherProgram_refuseTheStepAndClearTheHistory_data()
    {
        QTest::addColumn<bool>("inserted");
        QTest::newRow("a renamed row") << false;
        // A renamed row tests rows the step changed, and an inserted long note tests rows the step
        // added.
        QTest::newRow("a long row the step inserted") << true;
    }
    void rowsChangedByAnotherProgram_refuseTheStepAndClearTheHistory()
    {
        QFETCH(bool, inserted);
        {
            const app::Change change(QStringLiteral("Rename 'Rhine'"));
            if (inserted)
                fixtures::addNote(fixtures::open(path_), QStringLiteral("Rivers"), QStringLiteral("Rhein"),
                                  longText(1));
            else
                db::RenameSubHeading(fixtures::open(path_), QStringLiteral("Rhine"), QStringLiteral("Rhein"));
        }
        // Another program writes the same row meanwhile.
        fixtures::open(path_).execute(
            QStringLiteral("UPDATE Notes SET TextNote = 'changed elsewhere' WHERE \"Key\" = 'Rhein'"));
        // This snapshot is taken after the outside write. Undo must leave those rows untouched,
        // show one box saying the history was cleared, and empty the stack.
        const QStringList now = everything(path_);
        app::History::instance().undo();
        QCOMPARE(everything(path_), now); // nothing written
        QCOMPARE(gui_->dialogs.texts().size(), 1);
        QVERIFY(gui_->dialogs.texts().first().contains(QStringLiteral("history has been cleared")));
        QCOMPARE(app::History::instance().stack()->count(), 0);
    }

    void anotherProject_startsANewHistory()
    {
        {
            const app::Change change(QStringLiteral("New Heading 'Lakes'"));
            db::AddHeading(fixtures::open(path_), QStringLiteral("Lakes"));
        }
        QCOMPARE(app::History::instance().stack()->count(), 1);
        // Pointing the History at another project file drops the first project's step.
        app::History::instance().setProject(fixtures::newProject(gui_->dir.path(), QStringLiteral("other.tdb")));
        QCOMPARE(app::History::instance().stack()->count(), 0);
    }

private:
    // Owns the main window, the temporary folder and the recorded boxes for one test, and is reset
    // in cleanup.
    std::unique_ptr<GuiSession> gui_;
    // Path of the project built in init, opened afresh by every check.
    QString path_;
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
