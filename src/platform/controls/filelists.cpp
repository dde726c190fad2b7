#include "platform/controls/filelists.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>

namespace controls {

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        const QString label = volume.displayName() == root ? root : QStringLiteral("%1  [%2]").arg(root, volume.displayName());
        addItem(label, root);
    }
    if (findData(QDir::rootPath()) < 0)
        insertItem(0, QDir::rootPath(), QDir::rootPath());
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
        const bool holds = clean == root || clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = int(root.size());
        }
    }
    if (best >= 0)
        setCurrentIndex(best);
}

FolderList::FolderList(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this))
{
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Q_EMIT pathChanged(model_->filePath(current)); });
}

QString FolderList::path() const { return model_->filePath(currentIndex()); }

bool FolderList::setPath(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return false;
    const QModelIndex index = model_->index(info.absoluteFilePath());
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    scrollTo(index);
    expand(index);
    return true;
}

bool FolderList::setDrive(const QString& root)
{
    if (!QFileInfo(root).isDir() || !QFileInfo(root).isReadable())
        return false;
    setRootIndex(model_->index(QFileInfo(root).absoluteFilePath()).parent());
    return setPath(root);
}

FileList::FileList(const QString& pattern, QWidget* parent) : QListView(parent), model_(new QFileSystemModel(this))
{
    model_->setFilter(QDir::Files);
    model_->setNameFilters({pattern});
    model_->setNameFilterDisables(false);
    setModel(model_);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& i) { Q_EMIT fileClicked(model_->fileName(i)); });
    connect(this, &QListView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT fileDoubleClicked(model_->fileName(i)); });
}

void FileList::setFolder(const QString& folder)
{
    model_->setRootPath(folder);
    setRootIndex(model_->index(folder));
    clearSelection();
    setCurrentIndex({});
}

QString FileList::folder() const { return model_->rootPath(); }

QString FileList::fileName() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : model_->fileName(selected.first());
}

void FileList::selectFile(const QString& name)
{
    const QModelIndex index = model_->index(QDir(folder()).filePath(name));
    if (index.isValid())
        setCurrentIndex(index);
}

} // namespace controls
