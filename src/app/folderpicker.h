#pragma once

#include <QWidget>

class QGridLayout;

namespace controls {
class DriveList;
class FileList;
class FolderList;
} // namespace controls

namespace app {

// The drive list, folder list and (optionally) file list that the choosers share,
// kept in step: a drive shows its folders, a folder its files. A drive or folder
// that cannot be read goes to the file-error dialog.
class FolderPicker : public QWidget {
    Q_OBJECT
public:
    // filePattern empty: no file list.
    FolderPicker(const QString& filePattern, QWidget* parent = nullptr);

    controls::DriveList* drvChange;
    controls::FolderList* dirLook;
    controls::FileList* filFind = nullptr;

    // The folder list's path, ending in "/".
    QString folder() const;
    // The selected file's full path, or empty when none is selected.
    QString selectedPath() const;
    // Shows this folder (on its drive).
    void showFolder(const QString& folder);

private:
    void drvChange_Change(const QString& root);
    void dirLook_Change(const QString& folder);
};

} // namespace app
