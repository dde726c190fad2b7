#include "platform/files/scratchfolder.h"

#include "platform/files/workfile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

const QString kPrefix = QStringLiteral("thesaro-");
const char* const kHeld = "/.held";

// A folder of this user's with the lock file of a run, which no living run holds. One
// without that file is not a run's (or one just being made): it is left alone.
bool stale(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    const int fd = ::open((name + kHeld).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void removeStaleFolders()
{
    const QDir temp(QDir::tempPath());
    for (const QString& name :
         temp.entryList({kPrefix + QStringLiteral("*-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString folder = temp.filePath(name);
        if (stale(folder))
            QDir(folder).removeRecursively(); // links inside are removed, never followed
    }
}

} // namespace

ScratchFolder::ScratchFolder(const QString& job)
    : dir_((removeStaleFolders(), QDir::tempPath() + QLatin1Char('/') + kPrefix + job + QStringLiteral("-XXXXXX")))
{
    if (!dir_.isValid())
        throw SystemError(errno ? errno : EIO, QDir::tempPath());
    // Locked before it takes the name that others look for: a run starting at the same
    // moment never finds it free.
    const QByteArray held = QFile::encodeName(dir_.path()) + kHeld;
    held_ = ::open((held + ".new").constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (held_ < 0)
        throw SystemError(errno, dir_.path());
    if (::flock(held_, LOCK_EX | LOCK_NB) != 0 || ::rename((held + ".new").constData(), held.constData()) != 0) {
        const int code = errno;
        ::close(held_);
        throw SystemError(code, dir_.path());
    }
}

ScratchFolder::~ScratchFolder()
{
    dir_.remove();
    if (held_ >= 0)
        ::close(held_);
}

} // namespace files
