#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QPushButton;

namespace app {

// Thrown out of a job's progress callback when the writer cancels it; the job's own
// clean-up (a rolled-back transaction, a part file removed) leaves everything as before.
struct JobCancelled {};

// A long job's progress on the main window: ProgressBar1, and the first status panel with
// the counts ("Writing the essay: 1,200 of 20,000 Notes"), repainted as the job goes.
// A job that can stop safely gets a Cancel button beside the bar, or at the foot of the
// dialog that holds the input ("Stop searching"); Esc presses it too;
// until the job ends every other key and click waits, so no command runs in between.
class JobProgress : public QObject {
    Q_OBJECT
public:
    enum Stop { NotCancellable, Cancellable };
    // `what` names the job, `unit` what it counts ("Notes").
    JobProgress(const QString& what, const QString& unit, Stop stop);
    ~JobProgress() override;

    // Shows how far the job has come (a total of 0: only that it is alive); throws
    // JobCancelled once Cancel was pressed.
    void step(qint64 done, qint64 total);
    // For a job that checks instead of throwing: true once Cancel was pressed.
    bool cancelled() const { return cancelled_; }
    // True while a job shows its progress: what waits for the program to rest waits.
    static bool anyRunning() { return running_ > 0; }
    // The callback form the jobs take.
    auto callback()
    {
        return [this](qint64 done, qint64 total) { step(done, total); };
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString what_, unit_, oldStatus_;
    QPointer<QPushButton> cancel_;
    QPointer<QWidget> modalAtStart_; // the window that held the input as the job began
    QPointer<QWidget> dialog_;       // the dialog the button went to, and its size before
    QSize dialogSize_;
    QElapsedTimer sinceRepaint_;
    bool cancelled_ = false;
    static inline int running_ = 0;
};

} // namespace app
