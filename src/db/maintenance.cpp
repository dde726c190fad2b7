#include "db/maintenance.h"

#include "db/folders.h"
#include "db/maintenancejob.h"
#include "db/opening.h"
#include "platform/jet/workspace.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace db::maintenance {

namespace job {

MaintenanceError translate(const jet::JetError& e, const QString& project)
{
    switch (e.number()) {
    case jet::FileLocked: return {MaintenanceError::InUse, project};
    case jet::UnrecognizedFormat: return {MaintenanceError::NotAProject, project};
    case jet::CorruptDatabase: return {MaintenanceError::Damaged, project, e.description()};
    case jet::PathNotValid: return {MaintenanceError::Missing, project};
    default: return {MaintenanceError::DiskError, project, e.description()};
    }
}

MaintenanceError translate(const files::SystemError& e)
{
    if (e.busy())
        return {MaintenanceError::InUse, e.path()};
    if (e.code() == EACCES || e.code() == EPERM || e.code() == EROFS)
        return {MaintenanceError::FolderReadOnly, QFileInfo(e.path()).absolutePath(), e.text()};
    return {MaintenanceError::DiskError, e.path(), e.text()};
}

jet::TickScope progressTicks(const Progress& progress)
{
    return jet::TickScope([progress] {
        if (progress)
            progress(0, 0);
        return true;
    });
}

mode_t requireFile(const QString& project)
{
    struct stat st {};
    if (::stat(QFile::encodeName(project).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw MaintenanceError(MaintenanceError::Missing, project);
    if (::access(QFile::encodeName(project).constData(), R_OK) != 0)
        throw MaintenanceError(MaintenanceError::Unreadable, project);
    return st.st_mode & 07777;
}

mode_t requireWritable(const QString& project)
{
    const mode_t mode = requireFile(project);
    if ((mode & 0222) == 0 || ::access(QFile::encodeName(project).constData(), W_OK) != 0)
        throw MaintenanceError(MaintenanceError::ReadOnly, project);
    const QString folder = QFileInfo(project).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        throw MaintenanceError(MaintenanceError::FolderReadOnly, folder);
    return mode;
}

std::unique_ptr<jet::native::Connection> hold(const QString& project)
{
    auto db = std::make_unique<jet::native::Connection>(project, jet::native::Connection::ReadWrite);
    // The engine would turn an empty file into a database as it takes the lock.
    if (db->readFile(0, 16) != QByteArray("SQLite format 3", 16))
        throw MaintenanceError(MaintenanceError::NotAProject, project);
    db->holdExclusively();
    return db;
}

bool hasProjectTables(const jet::native::Connection& db)
{
    jet::native::Statement title(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    const QByteArray name = QByteArrayLiteral("tblThesaro");
    sqlite3_bind_text(title.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    return title.next();
}

} // namespace job

QString BackupPath(const QString& project)
{
    const QFileInfo info(project);
    QString name = info.fileName();
    if (name.endsWith(QLatin1String(".tdb"), Qt::CaseInsensitive))
        name.chop(4);
    return project.left(project.size() - info.fileName().size()) + name + QStringLiteral(".bak");
}

void Backup(const QString& project, const Progress& progress) { Snapshot(project, BackupPath(project), progress); }

void Snapshot(const QString& project, const QString& destination, const Progress& progress, Pace pace)
{
    job::guarded(project, [&] {
        const mode_t mode = job::requireFile(project);
        files::WorkFile copy(destination, QStringLiteral("part"), mode);
        {
            // Opened for writing so that a crashed writer's hot journal is rolled back
            // before anything is read; a write-protected file opens read-only.
            const jet::native::Connection source(project, jet::native::Connection::ReadWrite);
            const jet::native::Connection target(copy.path(), jet::native::Connection::Create);
            sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
            if (!backup)
                target.fail(sqlite3_errcode(target.handle()));
            // The whole copy is made inside one read transaction of the source, a few
            // thousand pages at a time so that the progress can be shown. Yielding, the
            // source is read a few hundred pages at a time, each step its own read: a
            // writer waits for one step at most, and the engine starts the copy again
            // after a write; after a few such starts the copy holds the source to its end.
            bool holding = pace == Pace::Whole;
            if (holding) {
                source.execute("BEGIN");
                source.execute("SELECT count(*) FROM sqlite_master");
            }
            int rc, starts = 0, left = -1;
            do {
                rc = sqlite3_backup_step(backup, holding ? 4096 : 256);
                const int remaining = sqlite3_backup_remaining(backup);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    rc = SQLITE_OK; // a writer holds the source: the next step tries again
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                } else if (!holding && left >= 0 && remaining > left && ++starts >= 3) {
                    source.execute("BEGIN");
                    source.execute("SELECT count(*) FROM sqlite_master");
                    holding = true;
                }
                left = remaining;
                if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
                    const int total = sqlite3_backup_pagecount(backup);
                    progress(total - remaining, total);
                }
            } while (rc == SQLITE_OK);
            sqlite3_backup_finish(backup);
            if (holding)
                source.execute("COMMIT");
            if (rc != SQLITE_DONE)
                source.fail(rc);
            // A damaged or emptied project never takes the place of a good backup.
            if (!target.isSound(true))
                throw MaintenanceError(MaintenanceError::Damaged, project);
            if (!job::hasProjectTables(target))
                throw MaintenanceError(MaintenanceError::NotAProject, project);
        }
        copy.replaceTarget();
    });
}

void Compact(const QString& project, const Progress& progress)
{
    job::guarded(project, [&] {
        job::requireWritable(project);
        jet::Workspace::logOn(programFile(kWorkgroupFile), kAdminAccount, accountPassword(kAdminAccount));
        const auto held = job::hold(project);
        if (!job::hasProjectTables(*held))
            throw MaintenanceError(MaintenanceError::NotAProject, project);
        if (!held->isSound(true))
            throw MaintenanceError(MaintenanceError::Damaged, project);
        // Rewritten in place under the engine's journal: connections that other
        // programs keep open stay valid, and a killed run is rolled back.
        const jet::TickScope ticks = job::progressTicks(progress);
        held->execute("VACUUM");
    });
}

} // namespace db::maintenance
