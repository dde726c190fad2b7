#include "platform/jet/ticks.h"

#include <sqlite3.h>

namespace jet {

namespace {
thread_local TickScope* current = nullptr;
} // namespace

// The engine calls back from C: nothing may be thrown through it.
int tickHook(void*)
{
    if (!current)
        return 0;
    try {
        return current->tick_() ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

TickScope::TickScope(std::function<bool()> tick) : tick_(std::move(tick)), outer_(current) { current = this; }

TickScope::~TickScope() { current = outer_; }

void InstallTickHook(sqlite3* db) { sqlite3_progress_handler(db, 20000, tickHook, nullptr); }

} // namespace jet
