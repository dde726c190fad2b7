#include "app/autobackup.h"

#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "db/backups.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace app {

namespace {

// The thread that makes the backups, one project at a time, in the order asked.
class BackupThread {
public:
    static BackupThread& instance()
    {
        static BackupThread thread;
        return thread;
    }
    // The frame waits for the backups before the program ends (FinishAll): what is left
    // to do here is nothing.
    ~BackupThread() { stop(); }

    void add(const QString& project)
    {
        {
            const std::lock_guard lock(mutex_);
            if (std::find(queue_.begin(), queue_.end(), project) != queue_.end())
                return; // asked already: one copy serves both
            queue_.push_back(project);
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }
    bool busy()
    {
        const std::lock_guard lock(mutex_);
        return !queue_.empty() || working_;
    }
    // Waits for the backups asked for; the next one asked starts the thread again.
    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
        const std::lock_guard lock(mutex_);
        stopping_ = false;
    }

    std::atomic<qint64> done{0}, total{0};

private:
    void run()
    {
        for (;;) {
            QString project;
            {
                std::unique_lock lock(mutex_);
                working_ = false;
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty())
                    return; // stopping, with nothing left to do
                project = queue_.front();
                queue_.pop_front();
                working_ = true;
            }
            done = 0;
            total = 0;
            QString trouble;
            try {
                db::backups::MakeBackup(project, QDateTime::currentDateTime(), [this](qint64 d, qint64 t) {
                    done = d;
                    total = t;
                });
            } catch (const db::maintenance::MaintenanceError& e) {
                trouble = e.cause() == db::maintenance::MaintenanceError::Damaged
                              ? QStringLiteral("the project is damaged; Repair Database mends it")
                          : e.detail().isEmpty() ? e.path()
                                                 : e.detail();
            }
            if (!trouble.isEmpty())
                QMetaObject::invokeMethod(qApp, [project, trouble] {
                    if (MDIForm1* main = MDIForm1::instance())
                        main->statusBar1()->setPanelText(
                            1, QStringLiteral("The automatic backup of %1 was not made: %2.").arg(project, trouble));
                });
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QString> queue_;
    std::thread thread_;
    bool working_ = false, stopping_ = false;
};

QList<AutoBackup*>& live()
{
    static QList<AutoBackup*> all;
    return all;
}

// A label beside the word count while a backup runs.
void showProgress()
{
    MDIForm1* main = MDIForm1::instance();
    if (!main)
        return;
    auto* label = main->findChild<QLabel*>(QStringLiteral("lblBackup"));
    if (!label) {
        label = new QLabel(main);
        label->setObjectName(QStringLiteral("lblBackup"));
        main->statusBar1()->addPermanentWidget(label);
    }
    BackupThread& thread = BackupThread::instance();
    const bool busy = thread.busy();
    const qint64 total = thread.total;
    label->setText(total > 0 ? QStringLiteral("Backing up %1 %").arg(thread.done * 100 / total)
                             : QStringLiteral("Backing up"));
    label->setVisible(busy);
    if (busy)
        QTimer::singleShot(250, main, &showProgress);
}

} // namespace

AutoBackup::AutoBackup(QObject* view, const QString& project) : QObject(view), project_(project)
{
    live() << this;
    try {
        // The sample project is never changed; a project that may not be written has no
        // identity to give and is backed up by hand.
        if (!db::programState().bQuickStart)
            db::backups::EnsureIdentity(db::OpenProjectAt(project));
    } catch (const jet::JetError&) {
        return;
    }
    enabled_ = !db::programState().bQuickStart;
    if (!enabled_)
        return;
    auto* every = new QTimer(this);
    every->setInterval(db::backups::MinutesSetting() * 60 * 1000);
    connect(every, &QTimer::timeout, this, [this] {
        BackupThread::instance().add(project_);
        showProgress();
    });
    every->start();
}

AutoBackup::~AutoBackup()
{
    live().removeAll(this);
    queueFinal();
}

void AutoBackup::queueFinal()
{
    if (!enabled_ || std::exchange(finalQueued_, true))
        return;
    BackupThread::instance().add(project_);
    // Shown from the event loop: the view, or the whole frame, may be going as this runs.
    QTimer::singleShot(0, qApp, &showProgress);
}

void AutoBackup::FinishAll()
{
    for (AutoBackup* backup : live())
        backup->queueFinal();
    BackupThread& thread = BackupThread::instance();
    if (thread.busy()) {
        JobProgress job(QStringLiteral("Finishing the backup"), QStringLiteral("pages"), JobProgress::NotCancellable);
        while (thread.busy()) {
            job.step(thread.done, thread.total);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    thread.stop();
}

} // namespace app
