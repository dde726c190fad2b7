// Importing notes through the command line against SQLite alone doing the same work:
// the file's records read into a scratch table, then inserted into Notes in order of
// creation, at 20,000 and 200,000 rows, with many Headings and with one shared by all.
// With --million, also 1,000,000 rows for the peak memory.

#include "benchkit.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

int floorImport(const char* file, const char* project)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_exec(db, "BEGIN; CREATE TEMP TABLE scratch (created TEXT, heading TEXT, contents TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO scratch VALUES (?, ?, ?)", -1, &insert, nullptr);
    std::FILE* in = std::fopen(file, "rb");
    std::string field;
    std::string fields[3];
    int column = 0;
    bool quoted = false, header = true;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        for (size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (quoted) {
                if (c == '"')
                    quoted = false;
                else
                    field += c;
            } else if (c == '"') {
                quoted = true;
                if (!field.empty() && field.back() != '\0' && i > 0 && buffer[i - 1] == '"')
                    field += '"';
            } else if (c == ',' || c == '\n') {
                if (column < 3)
                    fields[column] = field;
                field.clear();
                ++column;
                if (c == '\n') {
                    if (!header) {
                        for (int f = 0; f < 3; ++f)
                            sqlite3_bind_text(insert, f + 1, fields[f].data(), int(fields[f].size()), SQLITE_STATIC);
                        sqlite3_step(insert);
                        sqlite3_reset(insert);
                    }
                    header = false;
                    column = 0;
                }
            } else if (c != '\r') {
                field += c;
            }
        }
    }
    std::fclose(in);
    sqlite3_finalize(insert);
    const int rc = sqlite3_exec(db,
                                "INSERT INTO Notes (\"Date\", Slot, \"Key\", Note, TextNote) SELECT substr(created, 1, 10), "
                                "'FNKNotes', heading || ' (' || rowid || ')', contents, contents FROM scratch ORDER BY "
                                "created; COMMIT",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

bench::Run importOnce(const QString& file, bool floor)
{
    const QString project = bench::EmptyProject(QStringLiteral("import-target.tdb"));
    return floor ? bench::Child({QStringLiteral("floor"), file, project})
                 : bench::Child({QStringLiteral("import-notes"), project, file}, bench::ProgramExe());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "floor") == 0)
        return floorImport(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    for (const bool oneHeading : {false, true}) {
        const char* job = oneHeading ? "import, one Heading" : "import, many Headings";
        double times[2] = {}, floors[2] = {};
        for (int size = 0; size < 2; ++size) {
            const QString file = bench::NotesFile(bench::kSizes[size], oneHeading);
            const bench::Run floor = bench::Fastest(2, [&] { return importOnce(file, true); });
            const bench::Run run = bench::Fastest(2, [&] { return importOnce(file, false); });
            bench::Report(job, bench::kSizes[size], run, floor, 1.5);
            times[size] = run.ms;
            floors[size] = floor.ms;
        }
        bench::Growth(job, times[0], times[1], floors[0], floors[1]);
    }
    if (app.arguments().contains(QStringLiteral("--million"))) {
        const bench::Run run = importOnce(bench::NotesFile(1000000, false), false);
        std::printf("import, 1,000,000 rows: %.1f s, peak %.1f MiB (target well under 500 MB)%s\n", run.ms / 1000,
                    run.peakMiB, run.ok ? "" : "  FAILED RUN");
    }
    return 0;
}
