#include "platform/files/syncfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace files {

namespace {

// The names each program gives the copy it keeps, for a file BASE.EXT.
QList<QRegularExpression> conflictNames(const QString& base, const QString& ext)
{
    const QString b = QRegularExpression::escape(base);
    const QString e = QRegularExpression::escape(ext);
    QList<QRegularExpression> names;
    for (const QString& pattern : {
             // Syncthing: the date, the time and the first letters of the other device's ID.
             QStringLiteral(R"(^%1\.sync-conflict-\d{8}-\d{6}(-[A-Z0-9]{7})?%2$)"),
             // Nextcloud, ownCloud, Dropbox and Google Drive: "(conflicted copy …)", with a
             // user's name before it and a date in it, or neither.
             QStringLiteral(R"(^%1 \([^()]*conflicted copy[^()]*(\(\d+\))?\)%2$)"),
             // ownCloud before 2.5.
             QStringLiteral(R"(^%1_conflict-\d{8}-\d{6}%2$)"),
             // OneDrive: the computer's name, as Windows writes it (capitals), maybe after
             // the user's; its Linux client's "safe backup".
             QStringLiteral(R"(^%1(-[^.]+)?-[A-Z0-9][A-Z0-9-]{0,14}%2$)"),
             QStringLiteral(R"(^%1-[^.]+-safeBackup-\d{4}%2$)"),
             // Google Drive: the second file of one name.
             QStringLiteral(R"(^%1 \(\d+\)%2$)"),
         })
        names.append(QRegularExpression(pattern.arg(b, e), QRegularExpression::CaseInsensitiveOption));
    // The OneDrive pattern's capitals must stay capitals.
    names[3].setPatternOptions(QRegularExpression::NoPatternOption);
    return names;
}

// A file system whose files live on another machine, or behind a program (FUSE:
// rclone, sshfs, gvfs, google-drive-ocamlfuse, onedriver …).
std::optional<QString> remoteKind(const QString& type, const QString& source)
{
    static const QStringList network = {QStringLiteral("nfs"),  QStringLiteral("nfs4"),  QStringLiteral("cifs"),
                                        QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("ncpfs"),
                                        QStringLiteral("afs"),  QStringLiteral("ceph"),  QStringLiteral("glusterfs"),
                                        QStringLiteral("9p"),   QStringLiteral("davfs"), QStringLiteral("coda")};
    if (network.contains(type))
        return QStringLiteral("a network file system (%1)").arg(type);
    if (type.startsWith(QLatin1String("fuse.")) || type == QLatin1String("fuse") || type == QLatin1String("fuseblk")) {
        // A local disk (NTFS, exFAT) read through FUSE, a container's layers, a sandbox's portal.
        static const QStringList local = {QStringLiteral("fuseblk"), QStringLiteral("fuse.fuse-overlayfs"),
                                          QStringLiteral("fuse.lxcfs"), QStringLiteral("fuse.portal")};
        if (local.contains(type))
            return std::nullopt;
        const QString program = type == QLatin1String("fuse") ? source : type.mid(5);
        return QStringLiteral("a folder another program provides (%1)").arg(program);
    }
    return std::nullopt;
}

// mountinfo escapes blanks and a few other characters as \ooo.
QString unescaped(const QString& field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size() && field.mid(i + 1, 3).toInt(nullptr, 8) > 0) {
            out += QChar(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The marker files the sync programs keep at the top of a folder they watch.
std::optional<QString> syncProgramAt(const QDir& dir)
{
    const auto has = [&dir](const QStringList& names) {
        return !dir.entryList(names, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty();
    };
    if (has({QStringLiteral(".stfolder")}))
        return QStringLiteral("Syncthing");
    if (has({QStringLiteral(".sync_*.db"), QStringLiteral("._sync_*.db"), QStringLiteral(".owncloudsync.log"),
             QStringLiteral(".nextcloudsync.log")}))
        return QStringLiteral("Nextcloud or ownCloud");
    if (has({QStringLiteral(".dropbox"), QStringLiteral(".dropbox.cache")}))
        return QStringLiteral("Dropbox");
    if (has({QStringLiteral(".sync")}) && QFileInfo(dir.filePath(QStringLiteral(".sync/ID"))).exists())
        return QStringLiteral("Resilio Sync");
    if (has({QStringLiteral(".tmp.drivedownload"), QStringLiteral(".tmp.driveupload")}))
        return QStringLiteral("Google Drive");
    return std::nullopt;
}

} // namespace

QStringList ConflictCopiesOf(const QString& path)
{
    const QFileInfo file(path);
    const QString ext = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString base = file.fileName().left(file.fileName().size() - ext.size());
    const QList<QRegularExpression> names = conflictNames(base, ext);
    QFileInfoList copies;
    for (const QFileInfo& candidate : file.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (candidate.fileName() == file.fileName())
            continue;
        if (std::any_of(names.begin(), names.end(),
                        [&](const QRegularExpression& re) { return re.match(candidate.fileName()).hasMatch(); }))
            copies << candidate;
    }
    std::sort(copies.begin(), copies.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    QStringList paths;
    for (const QFileInfo& c : copies)
        paths << c.absoluteFilePath();
    return paths;
}

std::optional<QString> MoveAside(const QString& copy, const QString& folder)
{
    const QFileInfo file(copy);
    QDir dir = file.dir();
    if (!dir.mkpath(folder) || !dir.cd(folder))
        return std::nullopt;
    QString target = dir.filePath(file.fileName());
    for (int n = 2; QFileInfo::exists(target); ++n)
        target =
            dir.filePath(QStringLiteral("%1 %2.%3").arg(file.completeBaseName(), QString::number(n), file.suffix()));
    if (!QFile::rename(copy, target))
        return std::nullopt;
    return target;
}

std::optional<QString> SyncedFolderOf(const QString& path, const QString& mountInfo)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The longest mount point that holds the folder is the one it lives on.
    QString best;
    std::optional<QString> kind;
    for (const QString& line : mountInfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // id parent major:minor root mountpoint options [optional…] - type source superoptions
        const QStringList fields = line.split(QLatin1Char(' '));
        const qsizetype dash = fields.indexOf(QStringLiteral("-"));
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        const QString point = unescaped(fields[4]);
        const bool holds =
            folder == point || point == QLatin1String("/") || folder.startsWith(point + QLatin1Char('/'));
        if (holds && point.size() >= best.size()) {
            best = point;
            kind = remoteKind(fields[dash + 1], unescaped(fields[dash + 2]));
        }
    }
    if (kind)
        return kind;
    for (QDir dir(folder);;) {
        if (const std::optional<QString> program = syncProgramAt(dir))
            return program;
        if (dir.isRoot() || !dir.cdUp())
            return std::nullopt;
    }
}

std::optional<QString> SyncedFolderOf(const QString& path)
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    const QString info = mounts.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(mounts.readAll()) : QString();
    return SyncedFolderOf(path, info);
}

} // namespace files
