#pragma once

#include "db/maintenance.h"

#include <QString>

// The maintenance utilities as the user meets them, in the utilities window and on the
// command line alike: each runs its job and says what happened.
namespace db::utilities {

struct Outcome {
    bool ok = false;
    QString message;
    QString title; // of the message box
};

// `progress` as the maintenance jobs take it.
Outcome Backup(const QString& project, const maintenance::Progress& progress = {});
Outcome Compact(const QString& project, const maintenance::Progress& progress = {});
Outcome Repair(const QString& project, const maintenance::Progress& progress = {});
// Makes a backup a project at `project`, where no file is (its project is lost).
Outcome CopyBackup(const QString& backup, const QString& project);
// Puts one of the project's automatic backups in its place (db::backups::Restore).
Outcome RestoreBackup(const QString& project, const QString& backup, const maintenance::Progress& progress = {});

} // namespace db::utilities
