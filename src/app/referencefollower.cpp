#include "app/referencefollower.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "db/opening.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "sources/referencefile.h"
#include "sources/sourcefiles.h"

#include <QFileInfo>

namespace app {

QPointer<ReferenceFollower> ReferenceFollower::current_;

ReferenceFollower::ReferenceFollower(QObject* view) : QObject(view)
{
    current_ = this;
    settle_.setSingleShot(true);
    settle_.setInterval(500);
    connect(&settle_, &QTimer::timeout, this, [this] { update(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ReferenceFollower::fileTouched);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &ReferenceFollower::fileTouched);
    // Undo and Redo may take back a Follow or a Stop Following: the project says which file.
    connect(&History::instance(), &History::rowsRestored, this, [this] {
        readFollowedFile();
        emit sourcesChanged();
    });
    readFollowedFile();
    if (path_)
        QTimer::singleShot(0, this, [this] { update(); }); // once the view has opened
}

void ReferenceFollower::readFollowedFile()
{
    try {
        path_ = db::FollowedFile(db::OpenProjectFile());
    } catch (const jet::JetError&) {
        path_.reset(); // the view reports what keeps the project from opening
    }
    watch();
}

ReferenceFollower* ReferenceFollower::current() { return current_; }

void ReferenceFollower::watch()
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    if (!path_)
        return;
    // The folder too: a file replaced by a new one (as most programs save) is no longer
    // the one watched.
    watcher_.addPath(QFileInfo(*path_).absolutePath());
    if (QFileInfo::exists(*path_))
        watcher_.addPath(*path_);
}

void ReferenceFollower::fileTouched()
{
    if (!path_)
        return;
    const QFileInfo file(*path_);
    if (file.exists() && !watcher_.files().contains(*path_))
        watcher_.addPath(*path_);
    if (file.exists() && file.lastModified() == lastModified_ && file.size() == lastSize_)
        return; // another file of its folder changed
    settle_.start();
}

bool ReferenceFollower::update() { return !path_ || bringInStep(QStringLiteral("Update Sources from %1"), false); }

bool ReferenceFollower::follow(const QString& path)
{
    const std::optional<QString> before = path_;
    path_ = QFileInfo(path).absoluteFilePath();
    if (bringInStep(QStringLiteral("Follow %1"), true)) {
        watch();
        emit sourcesChanged(); // the window says which file it follows
        return true;
    }
    path_ = before;
    return false;
}

bool ReferenceFollower::bringInStep(const QString& stepName, bool asked)
{
    const QFileInfo file(*path_);
    QString trouble;
    try {
        db::ReferenceUpdate result;
        {
            const Change change(stepName.arg(file.fileName()));
            result = sources::FollowReferenceFile(db::OpenProjectFile(), *path_);
        }
        lastModified_ = file.lastModified();
        lastSize_ = file.size();
        say(sources::ReferenceUpdateText(*path_, result));
        if (result.any())
            emit sourcesChanged();
        return true;
    } catch (const sources::SourceFileError& e) {
        trouble = QString::fromStdString(e.what()) + QStringLiteral(" Nothing was changed.");
    } catch (const jet::JetError& e) {
        trouble = QStringLiteral("The sources could not be brought in step with %1: %2")
                      .arg(file.fileName(), e.description());
    }
    // Asked for, the trouble is answered in a box; found by watching, it is told in passing.
    if (asked)
        msgBox(trouble, kAppTitle, QMessageBox::Warning);
    else
        say(trouble);
    return false;
}

void ReferenceFollower::stopFollowing()
{
    try {
        const Change change(QStringLiteral("Stop Following %1").arg(path_ ? QFileInfo(*path_).fileName() : QString()));
        db::StopFollowing(db::OpenProjectFile());
    } catch (const jet::JetError& e) {
        StandardErrorReport(e);
        return;
    }
    path_.reset();
    watch();
    settle_.stop();
    say(QStringLiteral("The project follows no reference file now; its sources stay."));
    emit sourcesChanged();
}

void ReferenceFollower::say(const QString& text)
{
    if (MDIForm1* main = MDIForm1::instance())
        main->statusBar1()->setPanelText(1, text);
}

} // namespace app
