#include "platform/files/lockfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace files {

namespace {

struct Lock {
    LockHolder holder;
    qint64 pid = 0;
};

std::optional<Lock> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Lock lock;
    for (const QByteArray& line : file.read(4096).split('\n')) {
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

std::shared_ptr<LockFile> LockFile::hold(const QString& document)
{
    static QHash<QString, std::weak_ptr<LockFile>> held;
    if (std::shared_ptr<LockFile> lock = held.value(document).lock())
        return lock;
    std::shared_ptr<LockFile> lock(new LockFile(document));
    held.insert(document, lock);
    return lock;
}

LockFile::LockFile(const QString& document) : path_(pathFor(document))
{
    written_ = QStringLiteral("Thesaro ME has this project open.\ndevice: %1\nuser: %2\npid: %3\nsince: %4\n")
                   .arg(QSysInfo::machineHostName(), userName())
                   .arg(QCoreApplication::applicationPid())
                   .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                   .toUtf8();
    // Whole or not at all: another device must never read half a lock.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(written_) != written_.size() || !file.commit())
        written_.clear();
}

LockFile::~LockFile()
{
    if (written_.isEmpty())
        return;
    QFile file(path_);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == written_) {
        file.close();
        file.remove();
    }
}

} // namespace files
