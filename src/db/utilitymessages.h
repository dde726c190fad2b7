#pragma once

#include <QString>

// What the utilities tell the user, in the window and on the command line alike.
namespace db::messages {

inline const QString kBackupDone = QStringLiteral("Backup successful.");
inline const QString kCompactDone = QStringLiteral("Your database has been compacted.");
inline const QString kRepairDone = QStringLiteral("Your database has been repaired.");
inline const QString kRepairFailed = QStringLiteral(
    "File or Disk Error. Repair not completed. Check that the disk is not full and that the disk drive is ready.");

QString BackupFailed(int fileErrorNumber, const QString& project);
QString CompactFailed(int engineErrorNumber);
// The notes file is not where it was looked for.
QString ImportFileMissing(const QString& notesFile);
// The project title was refused.
inline const QString kInvalidTitle = QStringLiteral("Please enter a valid Title for your project.");

} // namespace db::messages
