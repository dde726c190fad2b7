/*
 * Turns the maintenance and backup jobs into Outcomes (ok, message, title) that the utilities
 * window and the command line can show as they are. Each public function passes its job to run as
 * a lambda. For every job but Backup, run first refuses a project whose lock file names another
 * holder. It then calls the lambda and turns a MaintenanceError into the user's message through
 * failed, which draws on diskError and notCompleted. Only MaintenanceError is caught; any other
 * exception passes through to the caller.
 */
#include "db/utilities.h"

#include "db/backups.h"
#include "db/maintenance.h"
#include "db/utilitymessages.h"
#include "platform/files/lockfile.h"

#include <QFileInfo>

namespace db::utilities {

namespace {

using maintenance::MaintenanceError;

const QString kTitle = QStringLiteral("Thesaro 32");
const QString kInUse = QStringLiteral("File error. Close down Thesaro ME and try again");

// Chooses the wording of the failure messages; CopyBackup and RestoreBackup both report as
// Restore.
enum class Job { Backup, Compact, Repair, Restore };

// Only Backup's wording names a file: the backup path that maintenance::BackupPath gives for the
// project.
QString diskError(Job job, const QString& project)
{
    const QString check = QStringLiteral("Check that the disk is not full and that the disk drive is ready.");
    switch (job) {
    case Job::Backup:
        return QStringLiteral("File or Disk Error. Backup not completed. ") + check
               + QStringLiteral("  If there is not a disk problem, then check that the file ")
               + maintenance::BackupPath(project) + QStringLiteral(" is in the Thesaro ME folder.");
    case Job::Compact: return QStringLiteral("File or Disk Error. Compact operation not completed. ") + check;
    case Job::Repair: return QStringLiteral("File or Disk Error. Repair not completed. ") + check;
    case Job::Restore: return QStringLiteral("File or Disk Error. Restore not completed. ") + check;
    }
    // Reached only if job holds a value outside the enum; the message is then empty.
    return {};
}

QString notCompleted(Job job)
{
    switch (job) {
    case Job::Backup: return QStringLiteral("Backup not completed.");
    case Job::Compact: return QStringLiteral("Compact operation not completed.");
    case Job::Repair: return QStringLiteral("Repair not completed.");
    case Job::Restore: return QStringLiteral("Restore not completed.");
    }
    return {};
}

// What the user is told when a job did not complete: the program's own words where
// they fit, and where they do not, a line that says what happened instead.
QString failed(Job job, const MaintenanceError& e, const QString& project)
{
    const QString at = e.path();
    QString cause;
    // InUse, and Missing during a Backup, return a fixed line on its own. DiskError returns
    // diskError's text, with the error's detail in parentheses on a line of its own when there is
    // one. Every other cause is put after the "not completed" line. For example, ReadOnly during
    // Compact at path P gives "Compact operation not completed.\nP is read-only, so it was not
    // changed."
    switch (e.cause()) {
    case MaintenanceError::InUse: return kInUse;
    case MaintenanceError::Missing:
        if (job == Job::Backup)
            return QStringLiteral("File not found. Backup not completed.");
        cause = QStringLiteral("The file %1 was not found.").arg(at);
        break;
    case MaintenanceError::NotAProject:
        cause = QStringLiteral("%1 is not a Thesaro ME project. Nothing was changed.").arg(at);
        break;
    case MaintenanceError::Damaged:
        cause = QStringLiteral("%1 is damaged. Nothing was changed; use Repair Database to rebuild it.").arg(at);
        break;
    case MaintenanceError::Unsalvageable:
        cause = QStringLiteral("%1 is too badly damaged: no table of a Thesaro ME project could be read from it. "
                               "Nothing was changed.")
                    .arg(at);
        break;
    case MaintenanceError::Unreadable:
        cause = QStringLiteral("You may not read %1: its owner has not allowed it. Nothing was changed.").arg(at);
        break;
    case MaintenanceError::ReadOnly: cause = QStringLiteral("%1 is read-only, so it was not changed.").arg(at); break;
    case MaintenanceError::FolderReadOnly:
        cause = QStringLiteral("The folder %1 cannot be written. Nothing was changed.").arg(at);
        break;
    case MaintenanceError::DiskError:
        return diskError(job, project) + (e.detail().isEmpty() ? QString() : QStringLiteral("\n(%1)").arg(e.detail()));
    }
    // For a cause outside those listed, cause stays empty and only the "not completed" line and a
    // newline remain.
    return notCompleted(job) + QLatin1Char('\n') + cause;
}

template <class Body> Outcome run(Job job, const QString& project, Body body)
{
    // The lock is checked before body runs, so a held project is never touched. Backup skips the
    // check.
    if (job != Job::Backup) { // a backup only reads
        if (const std::optional<files::LockHolder> holder = files::LockFile::heldByOther(project))
            return {false, notCompleted(job) + QLatin1Char('\n') + messages::HeldElsewhere(project, *holder), kTitle};
    }
    try {
        // The body's own Outcome is returned unchanged, so each job chooses its own success
        // message and title.
        return body();
    } catch (const MaintenanceError& e) {
        return {false, failed(job, e, project), kTitle};
    }
}

} // namespace

Outcome Backup(const QString& project, const maintenance::Progress& progress)
{
    return run(Job::Backup, project, [&] {
        maintenance::Backup(project, progress);
        // Only a successful Backup uses "Backup" as its title; the other jobs use kTitle.
        return Outcome{true, QStringLiteral("Backup successful."), QStringLiteral("Backup")};
    });
}

Outcome Compact(const QString& project, const maintenance::Progress& progress)
{
    return run(Job::Compact, project, [&] {
        maintenance::Compact(project, progress);
        return Outcome{true, QStringLiteral("Your database has been compacted."), kTitle};
    });
}

Outcome Repair(const QString& project, const maintenance::Progress& progress)
{
    return run(Job::Repair, project, [&] {
        const maintenance::RepairReport report = maintenance::Repair(project, progress);
        QString message = QStringLiteral("Your database has been repaired.");
        // An undamaged file gets one extra line. A damaged one reports the salvaged row count and
        // only the file name of the damaged copy, plus a line for any tables that were left out,
        // joined with ", ".
        if (!report.damaged) {
            message += QStringLiteral("\nNo damage was found; the file was left as it was.");
        } else {
            message += QStringLiteral("\n%1 row(s) were salvaged; the damaged file was kept as %2.")
                           .arg(report.rowsSalvaged)
                           .arg(QFileInfo(report.damagedCopy).fileName());
            if (!report.tablesLeftOut.isEmpty())
                message += QStringLiteral("\nLeft out, as no Thesaro ME project has them: the table(s) %1.")
                               .arg(report.tablesLeftOut.join(QStringLiteral(", ")));
        }
        return Outcome{true, message, kTitle};
    });
}

// The backup comes first here and the project second, the reverse of RestoreBackup. The lock check
// is run on project, the file that gets written.
Outcome CopyBackup(const QString& backup, const QString& project)
{
    return run(Job::Restore, project, [&] {
        maintenance::Snapshot(backup, project);
        return Outcome{
            true, QStringLiteral("%1 was made from the backup %2.").arg(project, QFileInfo(backup).fileName()), kTitle};
    });
}

Outcome RestoreBackup(const QString& project, const QString& backup, const maintenance::Progress& progress)
{
    return run(Job::Restore, project, [&] {
        // Passes the current time to backups::Restore. The path it returns is shown in full, while
        // the backup is shown by file name only.
        const QString kept = backups::Restore(project, backup, QDateTime::currentDateTime(), progress);
        return Outcome{true,
                       QStringLiteral("%1 was restored from its backup of %2. The project as it was is kept in %3.")
                           .arg(project, QFileInfo(backup).fileName(), kept),
                       kTitle};
    });
}

} // namespace db::utilities
