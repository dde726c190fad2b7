/*
 * Maps failures of a system call or of a Qt file device onto the numbered FileError the program
 * reports.
 */
#include "db/fileerror.h"

#include "platform/files/workfile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

namespace db {

FileError FileError::from(const files::SystemError& error)
{
    // Full disk or quota gives 61, refused access or a read-only file system gives 70, and a
    // missing part of the path gives 76. Anything else is 75, and its text names the path when
    // another run is writing it.
    switch (error.code()) {
    case ENOSPC:
    case EDQUOT: return {61, QStringLiteral("Disk full")};
    case EACCES:
    case EPERM:
    case EROFS: return {70, QStringLiteral("Permission denied")};
    case ENOENT:
    case ENOTDIR: return {76, QStringLiteral("Path not found")};
    default:
        return {75, error.busy()
                        ? QStringLiteral("Path/File access error: %1 is being written by another run").arg(error.path())
                        : error.text()};
    }
}

FileError FileError::from(const QFileDevice& file)
{
    const QFileInfo info(file.fileName());
    switch (file.error()) {
    case QFileDevice::ResourceError: return {61, QStringLiteral("Disk full")};
    case QFileDevice::PermissionsError: return {70, QStringLiteral("Permission denied")};
    // An open failure is told apart by checking the disk. A missing folder gives 76, and a missing
    // file opened without write gives 53; anything else is 75. Opening "/no/such/dir/x" for
    // writing gives 76.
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
