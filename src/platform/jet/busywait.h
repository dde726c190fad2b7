#pragma once

#include <QElapsedTimer>

struct sqlite3;

namespace jet {

// How long a connection waits for another connection's lock: at most `budgetMs` for a
// statement outside a transaction, and as much in all for a whole transaction however
// many of its statements meet the lock (and as much again for its commit). A long job
// behind a reader would otherwise wait the whole time again at every page it tried to
// write out, and seem to hang. It must outlive the connection's handle.
class BusyWait {
public:
    BusyWait(sqlite3* db, int budgetMs);
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

private:
    static int wait(void* self, int count);
    static int committing(void* self);
    static void rolledBack(void* self);

    sqlite3* db_;
    int budgetMs_;
    QElapsedTimer waited_;
};

} // namespace jet
