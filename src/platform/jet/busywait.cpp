#include "platform/jet/busywait.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace jet {

BusyWait::BusyWait(sqlite3* db, int budgetMs) : db_(db), budgetMs_(budgetMs)
{
    sqlite3_busy_handler(db, &BusyWait::wait, this);
    sqlite3_commit_hook(db, &BusyWait::committing, this);
    sqlite3_rollback_hook(db, &BusyWait::rolledBack, this);
}

int BusyWait::wait(void* self, int count)
{
    auto* b = static_cast<BusyWait*>(self);
    // Outside a transaction each statement has its own budget; inside one, the budget
    // runs from the first wait until the transaction ends.
    if (!b->waited_.isValid() || (count == 0 && sqlite3_get_autocommit(b->db_)))
        b->waited_.start();
    if (b->waited_.elapsed() >= b->budgetMs_)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 2 : 20));
    return 1;
}

int BusyWait::committing(void* self)
{
    static_cast<BusyWait*>(self)->waited_.invalidate();
    return 0; // the commit goes ahead
}

void BusyWait::rolledBack(void* self) { static_cast<BusyWait*>(self)->waited_.invalidate(); }

} // namespace jet
