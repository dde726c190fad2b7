#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace app {

// The reference file the open project follows, watched while the project's view is
// open (it is the view's child, so it ends with it): the sources are brought in step
// when the view opens and whenever the file changes, each update one step of Edit ›
// Undo, and what changed said in one line on the status bar.
class ReferenceFollower : public QObject {
    Q_OBJECT
public:
    explicit ReferenceFollower(QObject* view);
    // The open project's, if a view of it is open.
    static ReferenceFollower* current();

    // Bibliography › Follow a Reference File: from now on this file; false (and said
    // why in a box) when it cannot be read, which changes nothing.
    bool follow(const QString& path);
    void stopFollowing();
    std::optional<QString> followedFile() const { return path_; }
    // Brings the sources in step with the file now; false when it could not be read.
    bool update();

signals:
    // The project's sources changed: the Bibliography shows them again.
    void sourcesChanged();

private:
    // Reads the file into the project as one step of Undo, named `stepName` with the
    // file's name for %1; says what changed, or why nothing did.
    bool bringInStep(const QString& stepName, bool asked);
    void readFollowedFile();
    void watch();
    void fileTouched();
    void say(const QString& text);

    std::optional<QString> path_;
    QFileSystemWatcher watcher_;
    QTimer settle_; // a reference manager writes a file in steps: it is read once it rests
    QDateTime lastModified_;
    qint64 lastSize_ = -1;
    static QPointer<ReferenceFollower> current_;
};

} // namespace app
