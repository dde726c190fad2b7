// Importing notes through the command line against SQLite alone doing the same work:
// the file's records read into a scratch table, then inserted into Notes in order of
// creation, at 20,000 and 200,000 rows, with many Headings and with one shared by all.
// With --million, also 1,000,000 rows for the peak memory.

#include "benchkit.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

bench::Run importOnce(const QString& file, bool floor)
{
    const QString project = bench::EmptyProject(QStringLiteral("import-target.tdb"));
    return floor ? bench::Child({QStringLiteral("import"), file, project}, bench::FloorExe())
                 : bench::Child({QStringLiteral("import-notes"), project, file}, bench::ProgramExe());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const bool oneHeading : {false, true}) {
        const char* job = oneHeading ? "import, one Heading" : "import, many Headings";
        double times[2] = {}, floors[2] = {};
        for (int size = 0; size < 2; ++size) {
            const QString file = bench::NotesFile(bench::kSizes[size], oneHeading);
            const auto [run, floor] = bench::FastestInTurns(
                2, [&] { return importOnce(file, false); }, [&] { return importOnce(file, true); });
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
