/*
 * Provides the drive, folder and file pickers of a file dialog. DriveList lists ready mounted
 * volumes keyed by root path and finds the volume holding a folder. FolderList shows a folder's
 * ancestors, then its subfolders, and emits pathChanged when one is activated. FileList lists the
 * files matching a pattern in one folder. A QFileSystemWatcher makes it reload when that folder
 * changes, keeping the chosen file selected.
 */
#include "platform/controls/filelists.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStorageInfo>
#include <QStringListModel>

namespace controls {

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Invalid volumes, and volumes not ready such as an empty drive, are left out.
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        // Example: root "/media/usb" named "USB" shows as "/media/usb  [USB]". A volume whose name
        // equals its root shows the root alone.
        const QString label =
            volume.displayName() == root ? root : QStringLiteral("%1  [%2]").arg(root, volume.displayName());
        addItem(label, root);
    }
    // The root path is put first when no listed volume supplied it.
    if (findData(QDir::rootPath()) < 0)
        insertItem(0, QDir::rootPath(), QDir::rootPath());
    // activated comes only from the user, so setDriveOf emits no driveChanged.
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT driveChanged(drive()); });
}

QString DriveList::drive() const { return currentData().toString(); }

void DriveList::setDriveOf(const QString& folder)
{
    // The volume mounted deepest above the folder holds it.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    int best = -1;
    int bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        // Example: for "/home/a/b", the roots "/" and "/home" both hold it and the longer one
        // wins. The added slash keeps "/home" from matching "/homework".
        const bool holds =
            clean == root || clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = int(root.size());
        }
    }
    // When no root holds the folder, the current drive stays as it was.
    if (best >= 0)
        setCurrentIndex(best);
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setAccessibleName(QStringLiteral("Folders"));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString folder = item->data(Qt::UserRole).toString();
        // Activating the folder already shown does nothing, and a folder setPath refuses emits no
        // signal.
        if (folder != path_ && setPath(folder))
            Q_EMIT pathChanged(folder);
    });
}

bool FolderList::setPath(const QString& folder)
{
    const QFileInfo info(folder);
    // A folder that is missing or unreadable leaves path_ and the list as they were.
    if (!info.isDir() || !info.isReadable())
        return false;
    path_ = QDir::cleanPath(info.absoluteFilePath());
    clear();
    const QIcon open = QIcon::fromTheme(QStringLiteral("folder-open"));
    const QIcon closed = QIcon::fromTheme(QStringLiteral("folder"));
    QStringList chain;
    // The loop climbs with cdUp until it fails at the root, prepending as it goes. For "/home/a"
    // the chain is "/", "/home", "/home/a".
    for (QDir d(path_);;) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& ancestor : chain) {
        // The root's fileName is empty, so it is shown as "/".
        const QString name = ancestor == QLatin1String("/") ? ancestor : QFileInfo(ancestor).fileName();
        // Each level is indented by two more spaces than its parent.
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, ancestor);
        ++depth;
    }
    // The last item in the chain is the folder itself, which becomes current.
    setCurrentRow(count() - 1);
    const QDir current(path_);
    // Subfolders sit one level deeper than the folder, sorted by name without regard to case.
    for (const QString& sub : current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub, this);
        item->setData(Qt::UserRole, current.filePath(sub));
    }
    scrollToItem(currentItem());
    return true;
}

FileList::FileList(const QString& pattern, QWidget* parent)
    : QListView(parent), model_(new QStringListModel(this)), watcher_(new QFileSystemWatcher(this)), pattern_(pattern)
{
    setAccessibleName(QStringLiteral("Files"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(model_);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileList::reload);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& i) { Q_EMIT fileClicked(i.data().toString()); });
    connect(this, &QListView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT fileDoubleClicked(i.data().toString()); });
}

void FileList::setFolder(const QString& folder)
{
    if (!folder_.isEmpty())
        watcher_->removePath(folder_);
    folder_ = QDir::cleanPath(folder);
    watcher_->addPath(folder_);
    // The list is emptied first, so reload finds no old selection and selects no same-named file
    // in the new folder.
    model_->setStringList({});
    reload();
}

void FileList::reload()
{
    // The file chosen stays chosen while others come and go.
    const QString chosen = fileName();
    // Resetting the string list drops the selection, so the name read just before is selected
    // again if it is still there.
    model_->setStringList(QDir(folder_).entryList({pattern_}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    selectFile(chosen);
}

QString FileList::fileName() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void FileList::selectFile(const QString& name)
{
    // An empty name, or a name no longer listed, selects nothing.
    const int row = name.isEmpty() ? -1 : int(model_->stringList().indexOf(name));
    if (row >= 0)
        setCurrentIndex(model_->index(row));
}

} // namespace controls
