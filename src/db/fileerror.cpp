#include "db/fileerror.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace db {

FileError FileError::from(const QFileDevice& file)
{
    const QFileInfo info(file.fileName());
    switch (file.error()) {
    case QFileDevice::ResourceError: return {61, QStringLiteral("Disk full")};
    case QFileDevice::PermissionsError: return {70, QStringLiteral("Permission denied")};
    case QFileDevice::OpenError:
        if (!info.absoluteDir().exists())
            return {76, QStringLiteral("Path not found")};
        if (!info.exists() && !(file.openMode() & QIODevice::WriteOnly))
            return {53, QStringLiteral("File not found")};
        return {75, QStringLiteral("Path/File access error")};
    default: return {75, file.errorString()};
    }
}

} // namespace db
