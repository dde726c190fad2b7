// The four exports through the command line, against SQLite alone (bench_floor) doing
// the same work: the same rows of qdfPrintEssay read through the C API and the same
// bytes written (line ends and HTML escaping included), at 20,000 and 200,000 Notes.

#include "benchkit.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* const kinds[] = {"essay-text", "essay-html", "outline-text", "outline-html"};
    double times[2][4] = {};
    double floors[2][4] = {};
    for (int size = 0; size < 2; ++size) {
        const int notes = bench::kSizes[size];
        const QString project = bench::Project(notes);
        const QString out = project + QStringLiteral(".out");
        for (int k = 0; k < 4; ++k) {
            const QString kind = QString::fromLatin1(kinds[k]);
            const auto [run, floor] = bench::FastestInTurns(
                3,
                [&] {
                    return bench::Child({QStringLiteral("export"), kind, project, out}, bench::ProgramExe());
                },
                [&] {
                    return bench::Child({QStringLiteral("export"), kind, project, out}, bench::FloorExe());
                });
            bench::Report(kinds[k], notes, run, floor, 1.5);
            times[size][k] = run.ms;
            floors[size][k] = floor.ms;
        }
    }
    for (int k = 0; k < 4; ++k)
        bench::Growth(kinds[k], times[0][k], times[1][k], floors[0][k], floors[1][k]);
    return 0;
}
