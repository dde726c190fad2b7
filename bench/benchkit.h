#pragma once

// What the benchmarks share: realistic projects and import files made once and kept,
// and jobs run as child processes, so that each has its own peak memory.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <utility>

namespace bench {

// The two sizes every benchmark runs at.
inline constexpr int kSizes[] = {20000, 200000};

// A project of `notes` Notes of about 2 KB (text with & < > " and non-Latin words, in
// RTF and as plain text), notes/10 Headings of 10 Sub-Headings each, inserted in random
// order, and 2 x notes Links. Made with SQLite alone, once, in the bench folder
// ($THESARO_BENCH_DIR or /tmp/thesaro-bench).
QString Project(int notes);

// An expnotes file of `rows` notes; with oneHeading every row has the same Heading.
QString NotesFile(int rows, bool oneHeading);

// A fresh copy of the empty project template.
QString EmptyProject(const QString& name);

// Milliseconds on a running timer.
inline double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

struct Run {
    bool ok = false;
    double ms = 0;      // wall clock, start to exit
    double cpuMs = 0;   // the child's CPU time, user and system
    double peakMiB = 0; // the child's peak resident memory
    QByteArray out;     // what it printed
};

// Runs a program (by default this benchmark itself) and waits for it.
Run Child(const QStringList& args, const QString& program = {});

// The program's own executable, beside the benchmark.
QString ProgramExe();

// The fastest of a few runs of a job.
Run Fastest(int tries, const std::function<Run()>& job);
// The fastest of a few runs of the program and of its floor, taken in turns, so that
// neither has the machine to itself while the other waits.
std::pair<Run, Run> FastestInTurns(int tries, const std::function<Run()>& program, const std::function<Run()>& floor);

// The median by CPU time of a few runs of the program and of its floor, taken in turns:
// what the machine's other work adds to the wall clock does not count.
std::pair<Run, Run> MedianInTurns(int tries, const std::function<Run()>& program, const std::function<Run()>& floor);

// The SQLite-alone floor program, beside the benchmark.
QString FloorExe();

// The sizes a benchmark runs at: with --million on its command line, 1,000,000 too.
QList<int> Sizes();

// One line of the report: a job against its floor.
void Report(const char* job, int notes, const Run& run, const Run& floor, double targetRatio);
// The same by CPU time, for a job whose target is how it grows rather than its ratio.
void ReportCpu(const char* job, int notes, const Run& run, const Run& floor);

// The growth of a job's time from the first size to the second, beside its floor's.
void Growth(const char* job, double small, double large, double floorSmall, double floorLarge, double limit = 11.0);

} // namespace bench
