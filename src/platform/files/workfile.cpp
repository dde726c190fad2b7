#include "platform/files/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

bool sameFile(int fd, const QByteArray& path)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_ino == named.st_ino
           && held.st_dev == named.st_dev;
}

// Removes what a killed run left under `path`, unless a running job still owns it.
void removeStale(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP && ::unlink(path.constData()) == 0) // a link planted under our name
            return;
        if (errno != ENOENT)
            throw SystemError(errno, QFile::decodeName(path));
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        throw SystemError(e, QFile::decodeName(path));
    }
    // Only the name goes: a stale name may be a second name of a file still in use.
    if (sameFile(fd, path) && ::unlink(path.constData()) != 0 && errno != ENOENT) {
        const int e = errno;
        ::close(fd);
        throw SystemError(e, QFile::decodeName(path));
    }
    ::close(fd);
}

} // namespace

QString SystemError::text() const { return QString::fromLocal8Bit(std::strerror(code_)); }

bool SystemError::busy() const { return code_ == EWOULDBLOCK || code_ == EAGAIN; }

void removeSqliteSideFiles(const QString& database)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        ::unlink((encoded(database) + suffix).constData());
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool openElsewhere(const QString& path)
{
    struct stat file {};
    if (::stat(encoded(path).constData(), &file) != 0)
        return false;
    const QString self = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || !pid.front().isDigit())
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat held {};
            if (::stat(encoded(fds.filePath(fd)).constData(), &held) == 0 && held.st_ino == file.st_ino
                && held.st_dev == file.st_dev)
                return true;
        }
    }
    return false;
}

WorkFile::WorkFile(const QString& target, const QString& job, mode_t mode) : mode_(mode)
{
    const QFileInfo info(target);
    target_ = info.absoluteFilePath();
    path_ = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + job;
    const QByteArray name = encoded(path_);
    for (int attempt = 0; fd_ < 0; ++attempt) {
        removeStale(name);
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            if (errno == EEXIST && attempt < 5) // another run made it just now
                continue;
            throw SystemError(errno, path_);
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd_, name)) {
            ::close(fd_);
            fd_ = -1;
            if (attempt == 5)
                throw SystemError(EWOULDBLOCK, path_);
        }
    }
    removeSqliteSideFiles(path_);
    if (::fchmod(fd_, 0600) != 0) {
        const int e = errno;
        ::unlink(name.constData());
        ::close(fd_);
        throw SystemError(e, path_);
    }
}

WorkFile::~WorkFile()
{
    if (!placed_) {
        ::unlink(encoded(path_).constData());
        removeSqliteSideFiles(path_);
    }
    ::close(fd_);
}

void WorkFile::write(qint64 at, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t w = ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), off_t(at + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            throw SystemError(errno, path_);
        done += w;
    }
}

void WorkFile::replaceTarget()
{
    if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0)
        throw SystemError(errno, path_);
    if (::rename(encoded(path_).constData(), encoded(target_).constData()) != 0)
        throw SystemError(errno, target_);
    placed_ = true;
    syncFolder(QFileInfo(target_).absolutePath());
}

} // namespace files
