#pragma once

// What the maintenance jobs share: their checks before they start, the exclusive hold
// on the project, and the translation of every failure into MaintenanceError.

#include "db/maintenance.h"
#include "platform/files/workfile.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/native.h"
#include "platform/jet/ticks.h"

#include <memory>
#include <sys/types.h>

namespace db::maintenance::job {

MaintenanceError translate(const jet::JetError& e, const QString& project);
MaintenanceError translate(const files::SystemError& e);

// Runs a job's body; every engine and file-system failure leaves it as MaintenanceError.
template <class Body> auto guarded(const QString& project, Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const jet::JetError& e) {
        throw translate(e, project);
    } catch (const files::SystemError& e) {
        throw translate(e);
    }
}

// The project is a file (Missing otherwise); returns its permission bits.
mode_t requireFile(const QString& project);

// The project and its folder may be written. A file that nobody may write is
// read-only even for an account that could write it anyway. Returns its permission bits.
mode_t requireWritable(const QString& project);

// Opens the project read-write and holds it exclusively (InUse when another connection
// has it, NotAProject when it is no SQLite file).
std::unique_ptr<jet::native::Connection> hold(const QString& project);

// The engine's long statements, while it lives, report to a job's progress with
// nothing to count.
jet::TickScope progressTicks(const Progress& progress);

// The project's title table is there.
bool hasProjectTables(const jet::native::Connection& db);

} // namespace db::maintenance::job
