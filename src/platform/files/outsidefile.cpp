#include "platform/files/outsidefile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    return S_ISREG(mode) ? QString() : QStringLiteral("it is not a file");
}

QString systemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

} // namespace

ReadRefused::ReadRefused(const QString& path, const QString& reason, bool tooLarge)
    : std::runtime_error(
        QStringLiteral("%1 could not be read: %2").arg(QFileInfo(path).fileName(), reason).toStdString()),
      reason_(reason),
      tooLarge_(tooLarge)
{
}

QString OddFileKind(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? kindOf(st.st_mode) : QString();
}

void OpenRegular(QFile& file, const QString& path)
{
    // O_NONBLOCK: opening a named pipe with no writer would otherwise wait for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw ReadRefused(path, systemWords(errno));
    struct stat st {};
    const QString kind = ::fstat(fd, &st) == 0 ? kindOf(st.st_mode) : systemWords(errno);
    if (!kind.isEmpty()) {
        ::close(fd);
        throw ReadRefused(path, kind);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ReadRefused(path, file.errorString());
    }
}

QByteArray ReadRegular(const QString& path, qint64 limit)
{
    QFile file;
    OpenRegular(file, path);
    QByteArray bytes;
    for (;;) {
        const QByteArray piece = file.read(std::min<qint64>(limit + 1 - bytes.size(), 1 << 20));
        if (piece.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw ReadRefused(path, file.errorString());
            return bytes;
        }
        bytes += piece;
        if (bytes.size() > limit)
            throw ReadRefused(path, QStringLiteral("it is larger than %1 MB").arg(limit >> 20), true);
    }
}

} // namespace files
