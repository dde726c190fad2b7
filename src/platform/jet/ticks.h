#pragma once

#include <functional>

struct sqlite3;

namespace jet {

// While a TickScope lives on a thread, the long statements of that thread's connections
// call its tick every few thousand steps of the engine, so that a window keeps
// answering during a search or a compaction. A tick that returns false interrupts the
// statement, which then fails with a JetError. Scopes nest: the innermost one ticks.
class TickScope {
public:
    explicit TickScope(std::function<bool()> tick);
    ~TickScope();
    TickScope(const TickScope&) = delete;
    TickScope& operator=(const TickScope&) = delete;

private:
    friend int tickHook(void*);
    std::function<bool()> tick_;
    TickScope* outer_;
};

// Lets a connection's statements tick: every connection the program opens gets it.
void InstallTickHook(sqlite3* db);

} // namespace jet
