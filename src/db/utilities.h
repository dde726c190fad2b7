#pragma once

#include <QString>

// The maintenance utilities as the user meets them, in the utilities window and on the
// command line alike: each runs its job and says what happened.
namespace db::utilities {

struct Outcome {
    bool ok = false;
    QString message;
    QString title; // of the message box
};

Outcome Backup(const QString& project);
Outcome Compact(const QString& project);
Outcome Repair(const QString& project);

} // namespace db::utilities
