/*
 * Keeps automatic backups of projects in one folder per project identity, a UUID stored in the
 * project's settings table. MakeBackup reads that identity through a read-only connection and
 * compares a stamp of the file (time, size, header counter) with the one noted in the folder. Only
 * when the stamp differs does it snapshot the project, note the new stamp and path, and prune by
 * the retention setting, unless the new copy has lost every Note. List, ListAll, OpenCopy and
 * Restore read the same folders. Restore first backs the project up, or keeps a damaged one aside,
 * before copying the backup over it.
 */
#include "db/backups.h"

#include "db/folders.h"
#include "db/maintenancejob.h"
#include "db/projectsettings.h"
#include "platform/jet/database.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/native.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QUuid>

namespace db::backups {

namespace {

using maintenance::MaintenanceError;

const QString kIdentity = QStringLiteral("ProjectIdentity");
const QString kMinutesKey = QStringLiteral("Backups/Minutes");
const QString kLatestKey = QStringLiteral("Backups/Latest");
const QString kDaysKey = QStringLiteral("Backups/Days");
const QString kStampFile = QStringLiteral(".source");
const QString kPathFile = QStringLiteral(".project");
const QString kOpenedFolder = QStringLiteral(".opened");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");

// An identity read from a project is outside text: only the form this program gives one
// may name a folder.
bool wellFormed(const QString& identity)
{
    // The text is round-tripped through QUuid, so only a lowercase, brace-less UUID equal to its
    // own canonical form passes; text with slashes, braces or capitals fails.
    return !identity.isEmpty() && QUuid::fromString(identity).toString(QUuid::WithoutBraces) == identity;
}

QString identityOf(const QString& project)
{
    try {
        const jet::native::Connection db(project, jet::native::Connection::ReadOnly);
        // A project without the settings table has no identity: the empty string, not an error.
        if (jet::native::FirstColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE name = ?"),
                                     kProjectSettingsTable)
                .isEmpty())
            return {};
        const QStringList value = jet::native::FirstColumn(
            db, QStringLiteral("SELECT Value FROM tblProjectSettings WHERE Name = ?"), kIdentity);
        // A stored identity that is not well formed counts as none.
        return value.isEmpty() || !wellFormed(value.first()) ? QString() : value.first();
    } catch (const jet::JetError& e) {
        // A locked file is reported as InUse; any other engine failure counts as not a project.
        throw maintenance::MaintenanceError(e.number() == jet::FileLocked ? MaintenanceError::InUse
                                                                          : MaintenanceError::NotAProject,
                                            project, e.description());
    }
}

QString folderOf(const QString& identity) { return Folder() + QLatin1Char('/') + identity; }

// What the project's file was at its last backup: its time, its size, and the engine's
// count of the transactions written to it (in the file's header).
QString stampOf(const QString& project)
{
    const QFileInfo info(project);
    QFile file(project);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(28) : QByteArray();
    // Bytes 24 to 27 of the header go in as hex. A file that is shorter or unreadable leaves that
    // field short or empty, so the stamp still compares by time and size. E.g. "<ms> 8192
    // 0000002a".
    return QStringLiteral("%1 %2 %3")
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size())
        .arg(QString::fromLatin1(header.mid(24, 4).toHex()));
}

// A line the program keeps in a project's backup folder.
QString readNote(const QString& folder, const QString& name)
{
    QFile file(folder + QLatin1Char('/') + name);
    const QFileInfo info(file.fileName());
    // Links and anything that is not a plain file read as an empty note; at most 4096 bytes are
    // read.
    if (info.isSymLink() || !info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096));
}

void writeNote(const QString& folder, const QString& name, const QString& text)
{
    // QSaveFile replaces the note only on commit, so a failed write leaves the older note in
    // place; failures are not reported.
    QSaveFile file(folder + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}

int notesIn(const QString& path)
{
    try {
        const jet::native::Connection db(path, jet::native::Connection::ReadOnly);
        const QStringList count = jet::native::FirstColumn(db, QStringLiteral("SELECT count(*) FROM Notes"));
        // -1 when the copy cannot be opened or queried, which is kept apart from 0, a copy with no
        // Notes.
        return count.isEmpty() ? -1 : count.first().toInt();
    } catch (const jet::JetError&) {
        return -1;
    }
}

QList<Backup> listIn(const QString& folder, bool countNotes)
{
    // The name ends in the time stamp and, for a further backup in the same second, a number;
    // files that do not match, and links, are skipped.
    static const QRegularExpression stamped(
        QStringLiteral(" (\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d)( \\d+)?\\.tdb$"));
    QList<std::pair<Backup, int>> found; // with the number a second backup of one second takes
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.tdb")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QRegularExpressionMatch m = stamped.match(file.fileName());
        if (file.isSymLink() || !m.hasMatch())
            continue;
        Backup b;
        b.path = file.absoluteFilePath();
        b.when = QDateTime::fromString(m.captured(1), kTimeFormat);
        b.size = file.size();
        b.notes = countNotes ? notesIn(b.path) : -1;
        // An unnumbered backup ranks as 1, so within one second "x 3.tdb" comes before "x 2.tdb",
        // which comes before "x.tdb".
        found.append({b, m.captured(2).isEmpty() ? 1 : m.captured(2).trimmed().toInt()});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.when != b.first.when ? a.first.when > b.first.when : a.second > b.second;
    });
    QList<Backup> out;
    for (const auto& [backup, number] : std::as_const(found))
        out << backup;
    return out;
}

// The backups beyond what is kept: the newest few, and the newest of each recent day.
QStringList beyondKept(const QList<Backup>& newestFirst, const QDateTime& now, const Retention& kept)
{
    QSet<QDate> dayKept;
    QStringList out;
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        const QDate day = newestFirst[i].when.date();
        // A backup is kept when it is among the first kept.latest, or is the newest of a day fewer
        // than kept.days days before today. E.g. with latest 2 and days 1, take backups today at
        // 10:00, 09:00 and 08:00 plus one yesterday. The 10:00 and 09:00 backups are kept, 08:00
        // goes, and yesterday's goes too, since its daysTo of 1 is not below 1.
        const bool recentDay = day.daysTo(now.date()) < kept.days && !dayKept.contains(day);
        if (recentDay)
            dayKept.insert(day);
        if (i >= kept.latest && !recentDay)
            out << newestFirst[i].path;
    }
    return out;
}

QString newBackupPath(const QString& folder, const QString& project, const QDateTime& now)
{
    const QString base = folder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QLatin1Char(' ')
                         + now.toString(kTimeFormat);
    QString path = base + QStringLiteral(".tdb");
    // A name already taken gets " 2", " 3" and so on before the extension, the numbering listIn
    // reads back.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral(" %1.tdb").arg(n);
    return path;
}

} // namespace

QString Folder()
{
    const QString chosen = programSettings()->value(QStringLiteral("Backups/Folder")).toString();
    // An empty or absent setting means the Backups folder inside the user folder.
    return chosen.isEmpty() ? userFolder() + QStringLiteral("/Backups") : chosen;
}

Retention KeptSetting()
{
    const Retention fallback;
    return {NumberSetting(kLatestKey, fallback.latest, 1), NumberSetting(kDaysKey, fallback.days, 0)};
}

int MinutesSetting() { return NumberSetting(kMinutesKey, 15, 1); }

void SetBackupSettings(int minutes, const Retention& kept)
{
    const auto settings = programSettings();
    settings->setValue(kMinutesKey, minutes);
    settings->setValue(kLatestKey, kept.latest);
    settings->setValue(kDaysKey, kept.days);
}

QString EnsureIdentity(const jet::Database& project)
{
    const std::optional<QString> known = ProjectSetting(project, kIdentity);
    // A missing or malformed identity is replaced by a new random UUID and stored, so an identity
    // that cannot name a folder is never returned.
    if (known && wellFormed(*known))
        return *known;
    const QString identity = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SetProjectSetting(project, kIdentity, identity);
    return identity;
}

QList<Backup> List(const QString& project)
{
    maintenance::job::requireFile(project);
    const QString identity = identityOf(project);
    // A project never given an identity has no backups: an empty list, not an error.
    return identity.isEmpty() ? QList<Backup>() : listIn(folderOf(identity), true);
}

Result MakeBackup(const QString& project, const QDateTime& now, const maintenance::Progress& progress)
{
    maintenance::job::requireFile(project);
    const QString identity = identityOf(project);
    if (identity.isEmpty())
        return {Outcome::NoIdentity, {}};
    const QString folder = folderOf(identity);
    const QString stamp = stampOf(project);
    // An unchanged stamp skips everything, even creating the folder.
    if (readNote(folder, kStampFile) == stamp)
        return {Outcome::Unchanged, {}};
    if (!QDir().mkpath(folder))
        throw MaintenanceError(MaintenanceError::FolderReadOnly, folder);
    // The older backups are listed before the snapshot, so the Note check below sees only them.
    const QList<Backup> before = listIn(folder, false);
    const QString path = newBackupPath(folder, project, now);
    maintenance::Snapshot(project, path, progress, maintenance::Pace::YieldToWriters);
    writeNote(folder, kStampFile, stamp);
    writeNote(folder, kPathFile, QFileInfo(project).absoluteFilePath());
    // A project emptied of its Notes (a sync program, a slip) keeps every older backup.
    const int notes = notesIn(path);
    // Only the newest older backup whose Notes can be counted is consulted; unreadable ones are
    // skipped. If the new copy has 0 Notes where that one had some, nothing is pruned and the
    // outcome is Kept.
    for (const Backup& b : before) {
        const int had = notesIn(b.path);
        if (had < 0)
            continue;
        if (notes == 0 && had > 0)
            return {Outcome::Kept, path};
        break;
    }
    // Listed again so the new backup counts among those kept.
    QList<Backup> all = listIn(folder, false);
    for (const QString& old : beyondKept(all, now, KeptSetting()))
        QFile::remove(old);
    return {Outcome::Written, path};
}

QList<ProjectBackups> ListAll()
{
    QList<ProjectBackups> out;
    const QFileInfoList folders = QDir(Folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        // Only folders named by a well-formed identity are read; links are skipped.
        if (folder.isSymLink() || !wellFormed(folder.fileName()))
            continue;
        ProjectBackups project;
        project.backups = listIn(folder.absoluteFilePath(), true);
        if (project.backups.isEmpty())
            continue;
        project.lastPath = readNote(folder.absoluteFilePath(), kPathFile);
        // The name is the last noted project's file name, or else the newest backup's file name
        // without its extension.
        project.name = project.lastPath.isEmpty() ? QFileInfo(project.backups.first().path).completeBaseName()
                                                  : QFileInfo(project.lastPath).fileName();
        out << project;
    }
    std::sort(out.begin(), out.end(), [](const ProjectBackups& a, const ProjectBackups& b) {
        // Projects are ordered by their newest backup, most recent first; every list here is
        // non-empty, by the check above.
        return a.backups.first().when > b.backups.first().when;
    });
    return out;
}

QString OpenCopy(const QString& backup)
{
    maintenance::job::requireFile(backup);
    const QString folder = Folder() + QLatin1Char('/') + kOpenedFolder;
    // Only one set of opened copies exists at a time: earlier ones are removed before this copy is
    // made.
    QDir(folder).removeRecursively(); // the copies looked at before
    if (!QDir().mkpath(folder))
        throw MaintenanceError(MaintenanceError::FolderReadOnly, folder);
    const QString copy = folder + QLatin1Char('/') + QFileInfo(backup).fileName();
    maintenance::Snapshot(backup, copy);
    return copy;
}

bool IsOpenedCopy(const QString& path)
{
    // True only for a file directly in the opened-copies folder, not in a folder below it.
    return QFileInfo(QFileInfo(path).absolutePath()) == QFileInfo(Folder() + QLatin1Char('/') + kOpenedFolder);
}

QString Restore(const QString& project, const QString& backup, const QDateTime& now,
                const maintenance::Progress& progress)
{
    maintenance::job::requireFile(backup);
    QString kept;
    try {
        const Result before = MakeBackup(project, now, progress);
        kept = before.path;
        // An unchanged project is already the newest backup, so that backup is returned as the way
        // back.
        if (before.outcome == Outcome::Unchanged) {
            const QList<Backup> known = listIn(folderOf(identityOf(project)), false);
            kept = known.isEmpty() ? QString() : known.first().path;
        }
    } catch (const MaintenanceError& e) {
        // Only damage or a file that is not a project is handled here; any other cause, such as a
        // project in use, still ends the restore.
        if (e.cause() != MaintenanceError::Damaged && e.cause() != MaintenanceError::NotAProject)
            throw;
        // A project too damaged to be copied is kept aside as it is, as Repair keeps one.
        kept = project + QStringLiteral(".damaged");
        // An earlier .damaged copy is replaced.
        QFile::remove(kept);
        if (!QFile::copy(project, kept))
            throw MaintenanceError(MaintenanceError::FolderReadOnly, QFileInfo(project).absolutePath());
    }
    // The backup goes over the project only after the way back exists.
    maintenance::Snapshot(backup, project, progress);
    return kept;
}

} // namespace db::backups
