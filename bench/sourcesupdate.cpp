// Bringing a project's sources in step with the reference file it follows (thesaro
// sources update) when 1,000 of the file's 5,000 entries are gone, at 5,000, 20,000 and
// 200,000 Notes, against SQLite alone doing the same work: the file read, the sources and
// the sources the Notes cite read, the sources no longer in the file deleted. The target
// is the growth: the time must not grow with the Notes times the sources removed. The
// program's own time is mostly its start and libbibutils reading the file's entries,
// which the floor only scans for their keys. CPU medians of five runs.

#include "benchkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

QByteArray bibOf(int first, int last)
{
    QByteArray bib;
    for (int i = first; i < last; ++i)
        bib += "@book{k" + QByteArray::number(i)
               + ",\n  author = {Smith, Ann and Παπαδόπουλος, Νίκος},\n  title = {On Rivers & Lakes "
               + QByteArray::number(i) + "},\n  publisher = {Pub \\& Co},\n  year = {2001}\n}\n\n";
    return bib;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A copy of the bench project that follows a file of 5,000 entries, the file then cut to
// its last 4,000.
QString followingProject(int notes)
{
    const QString folder = QFileInfo(bench::Project(notes)).absolutePath();
    const QString project = folder + QStringLiteral("/sources-update.tdb"),
                  file = folder + QStringLiteral("/sources-update.bib");
    QFile::remove(project);
    QFile::copy(bench::Project(notes), project);
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    write(file, bibOf(0, 5000));
    bench::Child({QStringLiteral("sources"), QStringLiteral("follow"), project, file}, bench::ProgramExe());
    write(file, bibOf(1000, 5000));
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int sizes[] = {5000, 20000, 200000};
    double times[3] = {}, floors[3] = {};
    for (int s = 0; s < 3; ++s) {
        const auto [run, floor] = bench::MedianInTurns(
            5,
            [&] {
                return bench::Child({QStringLiteral("sources"), QStringLiteral("update"), followingProject(sizes[s])},
                                    bench::ProgramExe());
            },
            [&] {
                const QString project = followingProject(sizes[s]);
                return bench::Child({QStringLiteral("sources"), project,
                                     QFileInfo(project).absolutePath() + QStringLiteral("/sources-update.bib")},
                                    bench::FloorExe());
            });
        bench::ReportCpu("sources update", sizes[s], run, floor);
        times[s] = run.cpuMs;
        floors[s] = floor.cpuMs;
    }
    std::printf("sources update: 20,000 Notes take %.2f x the CPU time of 5,000 (target <= 2)\n", times[1] / times[0]);
    bench::Growth("sources update", times[1], times[2], floors[1], floors[2]);
    return 0;
}
