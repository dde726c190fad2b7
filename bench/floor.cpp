// The floors of the benchmarks that read a project: SQLite alone, in a process that links
// nothing else, timed from the start of main (opening the file included, as the
// program's side includes its opening and log-on). Prints "milliseconds rows", and for
// the tree the milliseconds to the end of its Headings' statement.
//   bench_floor tree PROJECT         the Tree View's statement at opening: its Headings
//   bench_floor search PROJECT TEXT  a scan of the Notes' text with SQLite's LIKE

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Every value of every row read, as the program reads them.
long readAll(sqlite3* db, const char* sql, const char* text = nullptr)
{
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK)
        return -1;
    if (text)
        sqlite3_bind_text(q, 1, text, -1, SQLITE_TRANSIENT);
    long rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(q); ++c)
            sqlite3_column_text(q, c);
        ++rows;
    }
    sqlite3_finalize(q);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    if (argc < 3)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    long rows = 0;
    double headingsMs = 0;
    if (std::strcmp(argv[1], "tree") == 0 && argc == 3) {
        // The Headings, each with whether it has a Sub-Heading; the rest is read as shown.
        rows = readAll(db, "SELECT Slot, EXISTS (SELECT 1 FROM Notes AS k WHERE k.Slot = s.Slot AND k.\"Key\" IS NOT NULL) "
                           "FROM qdfSlots AS s");
        headingsMs = msSince(start);
    } else if (std::strcmp(argv[1], "search") == 0 && argc == 4) {
        const std::string pattern = std::string("%") + argv[3] + "%";
        rows = readAll(db, "SELECT Slot, \"Key\", NoteID FROM Notes WHERE TextNote LIKE ? ORDER BY Slot, \"Key\", NoteID",
                       pattern.c_str());
    } else {
        return 2;
    }
    sqlite3_close(db);
    std::printf("%.1f %ld %.1f\n", msSince(start), rows, headingsMs);
    return rows < 0 ? 1 : 0;
}
