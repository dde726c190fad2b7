#pragma once

#include "db/maintenance.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace jet {
class Database;
}

// The automatic backups of a project: consistent copies in a folder of the writer's own
// (local, so a sync program does not carry them), kept by the project's identity, so
// they stay the project's when its file is moved or renamed.
namespace db::backups {

// How many are kept: the newest `latest`, and the newest of each of the last `days` days.
struct Retention {
    int latest = 5;
    int days = 7;
};

// The settings: the folder (by default "Backups" in the writer's Thesaro ME folder), what
// is kept, and the minutes between backups of an open project that changed.
QString Folder();
Retention KeptSetting();
int MinutesSetting();
void SetBackupSettings(int minutes, const Retention& kept);

// The project's identity, given it now when it has none. Throws jet::JetError.
QString EnsureIdentity(const jet::Database& project);

struct Backup {
    QString path;
    QDateTime when;
    qint64 size = 0;
    int notes = -1; // -1: the copy could not be read
};

// The project's backups, newest first; none for a project that never had one. Throws
// maintenance::MaintenanceError when the project cannot be read.
QList<Backup> List(const QString& project);

enum class Outcome {
    Written,   // a new backup, and older ones beyond what is kept removed
    Kept,      // written, but nothing removed: the project has no Notes where the last backup had
    Unchanged, // the project is as it was at its last backup: nothing written
    NoIdentity // the project was never opened in a view: nothing to keep backups by
};
struct Result {
    Outcome outcome;
    QString path; // the backup written
};

// Every project's backups in the folder, for when a project is lost or emptied: its
// name, where it was last backed up from, and its backups, newest first.
struct ProjectBackups {
    QString name;
    QString lastPath;
    QList<Backup> backups;
};
QList<ProjectBackups> ListAll();

// A copy of a backup to look at, in a folder of its own beside the backups: opened as the
// sample project is, never changed. Throws maintenance::MaintenanceError.
QString OpenCopy(const QString& backup);
bool IsOpenedCopy(const QString& path);

// Backs the project up unless it is unchanged since its last backup. A project that is
// damaged is never copied, so it never pushes out a good backup. Throws
// maintenance::MaintenanceError.
Result MakeBackup(const QString& project, const QDateTime& now, const maintenance::Progress& progress = {});

// Puts a backup in the project's place, after one more backup of the project as it is,
// so that the restore can itself be undone; returns that backup. The project must not be
// open. Throws maintenance::MaintenanceError.
QString Restore(const QString& project, const QString& backup, const QDateTime& now,
                const maintenance::Progress& progress = {});

} // namespace db::backups
