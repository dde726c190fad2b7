#include "app/syncedproject.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/frmmerge.h"
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "db/folders.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/files/lockfile.h"
#include "platform/files/syncfolders.h"

#include <QApplication>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace app {

namespace {

const QString kMergedFolder = QStringLiteral("merged");

// The copies the writer chose not to merge now: not asked about again while the program runs.
QSet<QString>& declined()
{
    static QSet<QString> copies;
    return copies;
}

} // namespace

bool SyncedProject::mayOpen(const QString& path)
{
    const std::optional<files::LockHolder> holder = files::LockFile::heldByOther(path);
    if (!holder)
        return true;
    const QString who = holder->who(), since = holder->sinceText();
    const QString text =
        QStringLiteral("%1 is open on %2 since %3.\n\nIf it is changed on both devices, the sync program keeps one "
                       "copy and renames the other. Close it there first, or open it here anyway?\n\n(If %2 "
                       "crashed or was switched off with it open, opening it here is safe: the lock file %4 "
                       "beside it is left from then.)")
            .arg(QFileInfo(path).fileName(), who, since, QFileInfo(files::LockFile::pathFor(path)).fileName());
    // Enter keeps it closed: opening it on two devices at once is what loses work.
    return dialogs().messageBox(
               {text, kAppTitle, QMessageBox::Warning, QMessageBox::Open | QMessageBox::Cancel, QMessageBox::Cancel})
           == QMessageBox::Open;
}

SyncedProject::SyncedProject(QObject* view, const QString& path) : QObject(view), path_(path)
{
    const std::optional<QString> shared = files::SyncedFolderOf(path);
    if (shared)
        lock_ = files::LockFile::hold(path, db::kProgramName);
    // Once the view has loaded and said its own words, and no job or box is running:
    // a merge must not write under a view that is still reading the project.
    auto* rest = new QTimer(this);
    rest->setInterval(100);
    connect(rest, &QTimer::timeout, this, [this, rest, view, shared] {
        const auto* widget = qobject_cast<QWidget*>(view);
        if ((widget && !widget->isVisible()) || JobProgress::anyRunning() || QApplication::activeModalWidget()
            || QApplication::overrideCursor())
            return;
        rest->deleteLater();
        if (shared) {
            if (MDIForm1* main = MDIForm1::instance())
                main->statusBar1()->setPanelText(1, QStringLiteral("Shared by %1: one device at a time!").arg(*shared));
        }
        if (lock_ && !lock_->refusal().isEmpty())
            msgBox(
                QStringLiteral(
                    "%1 beside this project is no lock file of Thesaro ME: %2. It was left as it is, so other devices "
                    "sharing the folder are not told that the project is open here.")
                    .arg(QFileInfo(files::LockFile::pathFor(path_)).fileName(), lock_->refusal()),
                kAppTitle, QMessageBox::Warning);
        offerConflictCopies();
    });
    rest->start();
}

void SyncedProject::offerConflictCopies()
{
    for (const QString& copy : files::ConflictCopiesOf(path_)) {
        if (declined().contains(copy))
            continue;
        const QString name = QFileInfo(copy).fileName();
        const auto answer =
            msgBox(QStringLiteral("Beside this project is a copy of it that a sync program kept when two devices "
                                  "changed it at once:\n\n%1\n\nIt may hold work this project lacks. Compare the two "
                                  "and choose what to merge now? Nothing is deleted, and the copy is only read.")
                       .arg(name),
                   kAppTitle, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes || !MergeAnotherProject(copy)) {
            declined().insert(copy);
            continue;
        }
        if (msgBox(QStringLiteral("Move %1 into the folder \"%2\" beside the project, so that it is not offered again?")
                       .arg(name, kMergedFolder),
                   kAppTitle, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
            declined().insert(copy);
            continue;
        }
        if (!files::MoveAside(copy, kMergedFolder)) {
            declined().insert(copy);
            msgBox(QStringLiteral("%1 could not be moved into \"%2\"; it stays where it is.").arg(name, kMergedFolder),
                   kAppTitle, QMessageBox::Warning);
        }
    }
}

} // namespace app
