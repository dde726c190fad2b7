/*
 * Keeps a drive list, a folder list and, when a file pattern is given, a file list in step:
 * choosing a drive moves the folder list to it, and a new folder refills the file list. A drive or
 * folder that cannot be read is reported through FileErrorDialog and ContinueAfterFileError.
 * folder and selectedPath read the current choice back, with the folder always ending in a slash.
 */
#include "app/folderpicker.h"

#include "app/errorreports.h"
#include "platform/controls/filelists.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace app {

FolderPicker::FolderPicker(const QString& filePattern, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("folderPicker"));
    // Made in the order Tab visits them: folders, drives below them, then files.
    dirLook = new controls::FolderList(this);
    dirLook->setObjectName(QStringLiteral("dirLook"));
    drvChange = new controls::DriveList(this);
    drvChange->setObjectName(QStringLiteral("drvChange"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* folders = new QLabel(QStringLiteral("&Folders"), this);
    folders->setBuddy(dirLook);
    auto* drives = new QLabel(QStringLiteral("Dri&ves"), this);
    drives->setBuddy(drvChange);
    layout->addWidget(folders, 0, 0);
    layout->addWidget(dirLook, 1, 0);
    layout->addWidget(drives, 2, 0);
    layout->addWidget(drvChange, 3, 0);
    // With an empty pattern there is no file list: selectedPath is then always empty, and a new
    // folder gives the focus to the folder list.
    if (!filePattern.isEmpty()) {
        filFind = new controls::FileList(filePattern, this);
        filFind->setObjectName(QStringLiteral("filFind"));
        auto* files = new QLabel(QStringLiteral("Fi&les (%1)").arg(filePattern), this);
        files->setBuddy(filFind);
        layout->addWidget(files, 0, 1);
        // The file list spans rows 1 to 3 of the second column, beside the folders, the drives
        // caption and the drives.
        layout->addWidget(filFind, 1, 1, 3, 1);
    }
    connect(drvChange, &controls::DriveList::driveChanged, this, &FolderPicker::drvChange_Change);
    connect(dirLook, &controls::FolderList::pathChanged, this, &FolderPicker::dirLook_Change);
}

QString FolderPicker::folder() const
{
    QString path = dirLook->path();
    // "C:/Notes" becomes "C:/Notes/", while a root such as "C:/" stays as it is, so a file name
    // can be appended directly.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString FolderPicker::selectedPath() const
{
    const QString name = filFind ? filFind->fileName() : QString();
    // Empty while no file is chosen; otherwise "C:/Notes/" and "a.txt" give "C:/Notes/a.txt".
    return name.isEmpty() ? QString() : folder() + name;
}

void FolderPicker::showFolder(const QString& folder)
{
    drvChange->setDriveOf(folder);
    // A folder the list cannot show is replaced by the home folder. The file list is then
    // refreshed for the folder actually shown.
    if (!dirLook->setPath(folder))
        dirLook->setPath(QDir::homePath());
    dirLook_Change(dirLook->path());
}

void FolderPicker::drvChange_Change(const QString& root)
{
    // A drive that cannot be read is "unavailable": the user may retry or give up.
    while (!dirLook->setDrive(root)) {
        if (!ContinueAfterFileError(FileErrorDialog(68)))
            return;
    }
    dirLook_Change(dirLook->path());
}

void FolderPicker::dirLook_Change(const QString& folder)
{
    // An unreadable folder shows the "path doesn't exist" warning, then the closing box, and
    // leaves the file list as it was. The handler ends whatever ContinueAfterFileError returns.
    if (!QFileInfo(folder).isReadable()) {
        ContinueAfterFileError(FileErrorDialog(76));
        return;
    }
    if (filFind) {
        // The file list follows the new folder and takes the focus, so that a file can be picked
        // next.
        filFind->setFolder(folder);
        filFind->setFocus();
    } else {
        dirLook->setFocus();
    }
}

} // namespace app
