#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// Backup, compact and repair of a project file that no view has open. Each job either
// completes or leaves the project exactly as it found it; a project that another
// program holds locked is in use and is refused, never treated as damaged.
namespace db::maintenance {

// Why a job did not complete.
class MaintenanceError : public std::exception {
public:
    enum Cause {
        Missing,        // the project file is not there
        InUse,          // another connection holds the project (or the job's scratch file)
        NotAProject,    // not an SQLite file, or one without the project's tables
        Damaged,        // the project is damaged: Repair is the job for it
        Unsalvageable,  // damaged so badly that no known table can be read
        Unreadable,     // the project may not be read by this user
        ReadOnly,       // the project may not be written
        FolderReadOnly, // the folder may not be written
        DiskError,      // anything else the system or the engine reported
    };
    MaintenanceError(Cause cause, QString path, QString detail = {})
        : cause_(cause), path_(std::move(path)), detail_(std::move(detail))
    {
    }
    Cause cause() const { return cause_; }
    const QString& path() const { return path_; }     // the file or folder at fault
    const QString& detail() const { return detail_; } // the system's or engine's words
    const char* what() const noexcept override { return "maintenance job failed"; }

private:
    Cause cause_;
    QString path_;
    QString detail_;
};

// How far a job has come: pages done of all for a backup; a total of 0 where the
// engine's work cannot be counted (compact, repair), which then only keeps the window
// answering. It must not throw.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The backup of a project: its own name in its own folder, with ".tdb" (in any letter
// case) replaced by ".bak", or ".bak" added to a name that does not end in ".tdb".
QString BackupPath(const QString& project);

// Writes a consistent snapshot of the project to its backup path. The old backup is
// replaced only by a copy that passed its check. Throws MaintenanceError.
void Backup(const QString& project, const Progress& progress = {});

// The same snapshot written to `destination`, which it replaces only once it passed its check.
// The project may be open elsewhere meanwhile: the copy is one read transaction of it
// (Whole), or reads that let a writer in between and start again after its write
// (YieldToWriters: for a project in use). Throws MaintenanceError.
enum class Pace { Whole, YieldToWriters };
void Snapshot(const QString& project, const QString& destination, const Progress& progress = {},
              Pace pace = Pace::Whole);

// Rewrites the project without its unused space, logged on as the administrative
// account, holding it exclusively throughout. The rewrite is one transaction of the
// engine's own: a job that is killed leaves the project as it was. Throws MaintenanceError.
void Compact(const QString& project, const Progress& progress = {});

struct RepairReport {
    bool damaged = false; // false: the file was sound and is left as it was
    QString damagedCopy;  // where the damaged original was kept
    int rowsSalvaged = 0;
    QStringList tablesLeftOut; // tables of the file that are not a project's, not copied
};

// Checks the project; a damaged one is rebuilt into a fresh file made from the
// program's own schema, with every row of the project's tables that can still be
// read, and the damaged original is kept beside it as "<name>.damaged". Nothing read
// from the file is ever run as SQL. Throws MaintenanceError.
RepairReport Repair(const QString& project, const Progress& progress = {});

} // namespace db::maintenance
