#pragma once

#include <QString>

// Backup, compact and repair of a project file that no view has open.
namespace db::maintenance {

// The project's path without its extension (last four characters), plus ".bak".
QString BackupPath(const QString& project);

// Copies the project to its backup path, replacing an older backup only once the
// new copy is complete. Throws FileError (53 when the project is missing).
void Backup(const QString& project);

// Rewrites the project without its unused space, logged on as the administrative
// account: into a new file beside it ("New" + name + a unique ending), which then
// replaces the original in one step. On failure the original is untouched and no "New" file is left. Throws
// jet::JetError.
void Compact(const QString& project);

struct RepairReport {
    bool damaged = false;      // false: the file was sound and is left as it was
    QString damagedCopy;       // where the damaged original was kept
    int rowsSalvaged = 0;
};

// Checks the project; a damaged one is rebuilt into a fresh file from everything
// that can still be read, and the damaged original is kept beside it as
// "<name>.damaged". Throws jet::JetError when nothing can be read at all (the file
// is then untouched), FileError when the file is missing.
RepairReport Repair(const QString& project);

} // namespace db::maintenance
