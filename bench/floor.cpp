// The floors of the benchmarks: SQLite alone, in a process that links nothing else,
// timed from the start of main (opening the file included, as the program's side
// includes its opening and log-on). Prints "milliseconds rows", and for the tree the
// milliseconds to the end of its Headings' statement.
//   bench_floor tree PROJECT                  the Tree View's statement at opening: its Headings
//   bench_floor search PROJECT TEXT           a scan of the Notes' text with SQLite's LIKE
//   bench_floor datasheet PROJECT             the grid's order and the rows of one screen
//   bench_floor export KIND PROJECT OUTPUT    an essay or outline export
//   bench_floor draft PROJECT OUTPUT          a draft's rows, RTF included
//   bench_floor import FILE PROJECT           an expnotes file into Notes
//   bench_floor links PROJECT PHRASE          the link generator

#include "floorwrites.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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

// The grid's order, then the eight columns of the first 40 rows.
long datasheetRows(sqlite3* db)
{
    std::vector<sqlite3_int64> ids;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT NoteID FROM Notes ORDER BY Slot, \"Key\", NoteID", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(q, 0));
    sqlite3_finalize(q);
    long values = 0;
    sqlite3_prepare_v2(db,
                       "SELECT NoteID, \"Date\", SourceShortName, Slot, \"Key\", PageReference, NoteType, Footnote "
                       "FROM Notes WHERE NoteID = ?",
                       -1, &q, nullptr);
    for (size_t i = 0; i < 40 && i < ids.size(); ++i) {
        sqlite3_bind_int64(q, 1, ids[i]);
        while (sqlite3_step(q) == SQLITE_ROW) {
            for (int c = 0; c < 8; ++c)
                values += sqlite3_column_bytes(q, c) > 0 && sqlite3_column_text(q, c);
        }
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    return values;
}

// The jobs that write: each opens its files itself.
int written(int argc, char** argv)
{
    const auto is = [&](const char* job, int args) { return std::strcmp(argv[1], job) == 0 && argc == args; };
    if (is("export", 5))
        return sqlitealone::Export(argv[2], argv[3], argv[4]);
    if (is("draft", 4))
        return sqlitealone::Draft(argv[2], argv[3]);
    if (is("import", 4))
        return sqlitealone::Import(argv[2], argv[3]);
    if (is("links", 4))
        return sqlitealone::GenerateLinks(argv[2], argv[3]);
    if (is("sources", 4))
        return sqlitealone::UpdateSources(argv[2], argv[3]);
    if (is("backup", 4))
        return sqlitealone::Backup(argv[2], argv[3]);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    if (argc < 3)
        return 2;
    if (const int rc = written(argc, argv); rc != 2) {
        std::printf("%.1f 0 0\n", msSince(start));
        return rc;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    long rows = 0;
    double headingsMs = 0;
    if (std::strcmp(argv[1], "tree") == 0 && argc == 3) {
        // The Headings, each with whether it has a Sub-Heading; the rest is read as shown.
        rows = readAll(db,
                       "SELECT Slot, EXISTS (SELECT 1 FROM Notes AS k WHERE k.Slot = s.Slot AND k.\"Key\" IS NOT NULL) "
                       "FROM qdfSlots AS s");
        headingsMs = msSince(start);
    } else if (std::strcmp(argv[1], "search") == 0 && argc == 4) {
        const std::string pattern = std::string("%") + argv[3] + "%";
        rows =
            readAll(db, "SELECT Slot, \"Key\", NoteID FROM Notes WHERE TextNote LIKE ? ORDER BY Slot, \"Key\", NoteID",
                    pattern.c_str());
    } else if (std::strcmp(argv[1], "datasheet") == 0 && argc == 3) {
        rows = datasheetRows(db);
    } else {
        return 2;
    }
    sqlite3_close(db);
    std::printf("%.1f %ld %.1f\n", msSince(start), rows, headingsMs);
    return rows < 0 ? 1 : 0;
}
