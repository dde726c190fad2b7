#pragma once

#include <QComboBox>
#include <QListView>
#include <QListWidget>

class QFileSystemWatcher;
class QStringListModel;

namespace controls {

// The drive list: the mounted volumes, by the folder they are mounted on.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    QString drive() const;
    // Selects the volume that holds this folder.
    void setDriveOf(const QString& folder);

Q_SIGNALS:
    void driveChanged(const QString& root);
};

// The folder list: the current folder with the folders above it, then the folders
// in it. Activating (double-clicking) one makes it the current folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    // Returns false when the folder does not exist or cannot be read.
    bool setPath(const QString& folder);
    // Shows the top folder of this drive.
    bool setDrive(const QString& root) { return setPath(root); }

Q_SIGNALS:
    void pathChanged(const QString& folder);

private:
    QString path_;
};

// The file list: the files of one folder that match a pattern, by name, kept up to
// date as files come and go. Each file is one row of the list's own, so that a screen
// reader reaches every one of them.
class FileList : public QListView {
    Q_OBJECT
public:
    FileList(const QString& pattern, QWidget* parent = nullptr);
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    // The selected file's name, or empty.
    QString fileName() const;
    void selectFile(const QString& name);

Q_SIGNALS:
    void fileClicked(const QString& name);
    void fileDoubleClicked(const QString& name);

private:
    void reload();

    QStringListModel* model_;
    QFileSystemWatcher* watcher_;
    QString pattern_;
    QString folder_;
};

} // namespace controls
