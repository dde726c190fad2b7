#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace files {
class LockFile;
}

namespace app {

// The open project as other devices may share it, while its view is open (the view's
// child, so it ends with it): in a synced or network folder it is opened with a warning
// on the status bar and a lock file beside it naming this device; the conflict copies a
// sync program left beside it are offered for merging, then moved into "merged".
class SyncedProject : public QObject {
    Q_OBJECT
public:
    // Asked before a view opens the project: false when the lock beside it says that
    // another device has it open and the writer chose not to open it here as well.
    static bool mayOpen(const QString& path);

    SyncedProject(QObject* view, const QString& path);

private:
    void offerConflictCopies();

    QString path_;
    std::shared_ptr<files::LockFile> lock_;
};

} // namespace app
