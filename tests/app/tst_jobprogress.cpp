/*
 * Tests JobProgress, a scoped object that takes over the main window's status bar for a long job.
 * While it lives, it shows counts in panel 1 or on the progress bar, adds a Cancel button when the
 * job can be cancelled, and holds back other input. step() reports progress and throws
 * JobCancelled once the user has cancelled. When the object is destroyed, the button goes, the bar
 * hides, and the earlier panel text and input return.
 */
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "platform/controls/panelstatusbar.h"
#include "scripteddialogs.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

// A long job on the main window: counts on the status bar, a Cancel that the mouse and
// Esc reach, and no other command in between.
class TestJobProgress : public QObject {
    Q_OBJECT
private slots:
    void cancellableJob_showsCountsAndStopsOnCancel()
    {
        ScriptedDialogs dialogs;
        app::MDIForm1 main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Text set beforehand, to check that it comes back after the job ends.
        main.statusBar1()->setPanelText(1, QStringLiteral("before"));
        // A button belonging to the window, which the job must block and later release.
        auto* other = new QPushButton(QStringLiteral("Other"), main.statusBar1());
        main.statusBar1()->addWidget(other);
        other->show();
        bool otherClicked = false;
        connect(other, &QPushButton::clicked, this, [&otherClicked] { otherClicked = true; });
        {
            app::JobProgress job(QStringLiteral("Writing the essay"), QStringLiteral("rows"),
                                 app::JobProgress::Cancellable);
            auto* cancel = main.findChild<QPushButton*>(QStringLiteral("cmdCancelJob"));
            QVERIFY(cancel && cancel->isVisible());
            QCOMPARE(cancel->accessibleName(), QStringLiteral("Cancel Writing the essay"));
            // Counts use thousands separators, and the unit name comes last.
            job.step(1500, 20000);
            QCOMPARE(main.statusBar1()->panelText(1), QStringLiteral("Writing the essay: 1,500 of 20,000 rows"));
            QVERIFY(main.progressBar1()->isVisible());
            // 75 matches 1,500 × 1,000 ÷ 20,000, so the bar's value is not a percentage of 100.
            QCOMPARE(main.progressBar1()->value(), 75);

            QTest::mouseClick(other, Qt::LeftButton); // held back while the job runs
            QVERIFY(!otherClicked);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QVERIFY(job.cancelled());
            // Once cancelled, the next step throws instead of updating, which is what ends the
            // job's loop.
            QVERIFY_THROWS_EXCEPTION(app::JobCancelled, job.step(1600, 20000));
        }
        // Leaving the scope undoes everything the job set up.
        QVERIFY(!main.findChild<QPushButton*>(QStringLiteral("cmdCancelJob")));
        QVERIFY(main.progressBar1()->isHidden());
        QCOMPARE(main.statusBar1()->panelText(1), QStringLiteral("before"));
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(otherClicked);
    }

    // "Loading Headings ... " is the program's own status text: it stands, the bar counts.
    void fixedStatusText_stands_theBarCounts()
    {
        app::MDIForm1 main;
        main.show();
        app::JobProgress job(QStringLiteral("Loading Headings ... "), QStringLiteral("rows"),
                             app::JobProgress::NotCancellable);
        job.step(1500, 20000);
        QCOMPARE(main.statusBar1()->panelText(1), QStringLiteral("Loading Headings ... "));
        // Because the panel keeps the fixed text, the counts appear in the bar's own text instead.
        QCOMPARE(main.progressBar1()->text(), QStringLiteral("1,500 of 20,000 rows"));
    }

    void escape_cancels_butNotAJobThatCannotStop()
    {
        ScriptedDialogs dialogs;
        app::MDIForm1 main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        {
            app::JobProgress job(QStringLiteral("Compacting"), QStringLiteral("pages"),
                                 app::JobProgress::NotCancellable);
            // A job that cannot stop gets no Cancel button, and Esc is ignored, so the final step
            // does not throw.
            QVERIFY(!main.findChild<QPushButton*>(QStringLiteral("cmdCancelJob")));
            QTest::keyClick(&main, Qt::Key_Escape);
            job.step(10, 10);
            QVERIFY(!job.cancelled());
        }
        app::JobProgress job(QStringLiteral("Importing notes"), QStringLiteral("notes"), app::JobProgress::Cancellable);
        QTest::keyClick(&main, Qt::Key_Escape);
        // Esc on the window cancels a cancellable job, and the next step throws.
        QVERIFY_THROWS_EXCEPTION(app::JobCancelled, job.step(5, 10));
    }

    void aBoxOpenedDuringTheJob_answers()
    {
        app::MDIForm1 main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // An empty unit name is accepted.
        app::JobProgress job(QStringLiteral("Searching"), {}, app::JobProgress::Cancellable);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Thesaro ME"), QStringLiteral("String not found."),
                        QMessageBox::Ok, &main);
        // An application-modal box opened during the job still takes keys, so Return closes it
        // with Ok.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(box.isHidden());
        QCOMPARE(box.result(), int(QMessageBox::Ok));
        QTest::keyClick(&main, Qt::Key_F1); // the rest still waits for the job
        // F1 is not Esc and leaves the job running.
        QVERIFY(!job.cancelled());
    }
};

QTEST_MAIN(TestJobProgress)
#include "tst_jobprogress.moc"
