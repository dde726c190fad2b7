#include "platform/files/lockfile.h"

#include "platform/files/outsidefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

struct Lock {
    LockHolder holder;
    qint64 pid = 0;
};

// The lock's text, or nothing when no regular file is there: a link, a pipe or a folder
// under the lock's name is not a lock of ours, and is never read through or waited on.
std::optional<QByteArray> readLock(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QByteArray text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text.resize(4096);
        const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
        text.resize(n > 0 ? n : 0);
    }
    ::close(fd);
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return text;
}

std::optional<Lock> read(const QString& path)
{
    const std::optional<QByteArray> text = readLock(path);
    if (!text)
        return std::nullopt;
    Lock lock;
    for (const QByteArray& line : text->split('\n')) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray key = line.left(colon).trimmed();
        const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
        if (colon < 0)
            continue;
        if (key == "device")
            lock.holder.device = value;
        else if (key == "user")
            lock.holder.user = value;
        else if (key == "pid")
            lock.pid = value.toLongLong();
        else if (key == "since")
            lock.holder.since = QDateTime::fromString(value, Qt::ISODate);
    }
    if (lock.holder.device.isEmpty())
        return std::nullopt; // not a lock of ours: nothing it says can be trusted
    return lock;
}

bool running(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

} // namespace

QString LockHolder::who() const { return user.isEmpty() ? device : QStringLiteral("%1 (%2)").arg(device, user); }

QString LockHolder::sinceText() const
{
    return since.isValid() ? QLocale().toString(since.toLocalTime(), QLocale::ShortFormat)
                           : QStringLiteral("a time it does not say");
}

QString LockFile::pathFor(const QString& document) { return document + QStringLiteral(".lock"); }

std::optional<LockHolder> LockFile::heldByOther(const QString& document)
{
    const std::optional<Lock> lock = read(pathFor(document));
    if (!lock)
        return std::nullopt;
    if (lock->holder.device == QSysInfo::machineHostName()
        && (lock->pid == QCoreApplication::applicationPid() || !running(lock->pid)))
        return std::nullopt;
    return lock->holder;
}

std::shared_ptr<LockFile> LockFile::hold(const QString& document, const QString& program)
{
    static QHash<QString, std::weak_ptr<LockFile>> held;
    if (std::shared_ptr<LockFile> lock = held.value(document).lock())
        return lock;
    std::shared_ptr<LockFile> lock(new LockFile(document, program));
    held.insert(document, lock);
    return lock;
}

LockFile::LockFile(const QString& document, const QString& program) : path_(pathFor(document))
{
    written_ = QStringLiteral("%1 has this project open.\ndevice: %2\nuser: %3\npid: %4\nsince: %5\n")
                   .arg(program, QSysInfo::machineHostName(), userName())
                   .arg(QCoreApplication::applicationPid())
                   .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                   .toUtf8();
    // What is under the lock's name and is no regular file is not ours: left as it is.
    struct stat st {};
    const QByteArray path = QFile::encodeName(path_);
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        refusal_ = S_ISLNK(st.st_mode) ? QStringLiteral("it is a link, not a file") : OddFileKind(path_);
        if (refusal_.isEmpty())
            refusal_ = QStringLiteral("it is not a file");
        written_.clear();
        return;
    }
    // Whole or not at all: another device must never read half a lock. The new file takes
    // the name's place; a link put there meanwhile is replaced, never written through.
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    bool done =
        fd >= 0 && ::write(fd, written_.constData(), size_t(written_.size())) == written_.size() && ::fsync(fd) == 0;
    if (fd >= 0)
        done = ::close(fd) == 0 && done;
    done = done && ::chmod(temporary.constData(), 0644) == 0 && ::rename(temporary.constData(), path.constData()) == 0;
    if (!done) {
        if (fd >= 0)
            ::unlink(temporary.constData());
        written_.clear();
    }
}

LockFile::~LockFile()
{
    if (!written_.isEmpty() && readLock(path_) == written_)
        ::unlink(QFile::encodeName(path_).constData());
}

} // namespace files
