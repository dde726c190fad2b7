// A search through the Notes' text through the program's engine layer in a project with
// the search index, against the program's own scan of a project without it and SQLite
// alone (in a process of its own) scanning the same column with its own LIKE, each from
// opening the project on, at 20,000 and 200,000 Notes (--million: 1,000,000 too); and
// the whole `thesaro search` command beside it.

#include "db/search.h"
#include "benchkit.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/searchindex.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

// Words of the Notes' own vocabulary, one with a letter beyond ASCII, and a word that
// no Note holds (every text read to its end).
const char* const kTexts[] = {"argument", "Zürich", "glacier"};
constexpr int kTextCount = int(std::size(kTexts));

int programSearch(const char* project, const char* text)
{
    QElapsedTimer timer;
    timer.start(); // from the same line as the floor: opening the project (with the log-on) included
    db::programState().setProjectPath(QString::fromLocal8Bit(project));
    const jet::Database db = db::OpenProjectFile();
    QElapsedTimer search;
    search.start();
    jet::Cursor found =
        db::FindNotes(db, db::SearchIn::Notes, QLatin1Char('*') + QString::fromUtf8(text) + QLatin1Char('*'));
    long rows = 0;
    while (found.next())
        rows += found.utf8(0).size() > 0 ? 1 : 0;
    std::printf("%.1f %ld %.1f\n", bench::msSince(timer), rows, bench::msSince(search));
    return 0;
}

// A copy of the bench project with the search index, made once (the time its first
// search spends making the index is reported then).
QString IndexedProject(int notes)
{
    const QString plain = bench::Project(notes);
    const QString indexed = QString(plain).replace(QStringLiteral(".tdb"), QStringLiteral("-indexed.tdb"));
    if (QFileInfo::exists(indexed))
        return indexed;
    const QString part = indexed + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(plain, part))
        return {};
    const bench::Run made = bench::Child({QStringLiteral("index"), part});
    std::printf("%-22s %7d  %9.1f ms %7.1f MiB (once, on the first search)%s\n", "making the search index", notes,
                made.ms, made.peakMiB, made.ok ? "" : "  FAILED RUN");
    return made.ok && QFile::rename(part, indexed) ? indexed : QString();
}

int makeIndex(const char* project)
{
    db::programState().setProjectPath(QString::fromLocal8Bit(project));
    return db::EnsureSearchIndex(db::OpenProjectFile(), {}) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "program") == 0)
        return programSearch(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "index") == 0)
        return makeIndex(argv[2]);
    const QList<int> sizes = bench::Sizes();
    QList<double> searched[kTextCount], scanned[kTextCount];
    for (const int notes : sizes) {
        const QString project = bench::Project(notes);
        const QString indexed = IndexedProject(notes);
        for (int t = 0; t < kTextCount; ++t) {
            const QString text = QString::fromUtf8(kTexts[t]);
            const auto timed = [&](const QString& file, const QString& exe) {
                bench::Run r = bench::Child(
                    {exe.isEmpty() ? QStringLiteral("program") : QStringLiteral("search"), file, text}, exe);
                r.ms = r.out.split(' ').value(0).toDouble();
                return r;
            };
            const auto [program, floor] = bench::FastestInTurns(
                3, [&] { return timed(indexed, {}); }, [&] { return timed(project, bench::FloorExe()); });
            const bench::Run scan = bench::Fastest(3, [&] { return timed(project, {}); });
            // The whole command, its log-on included, against the program doing nothing
            // (--version): CPU medians, in turns.
            const auto [command, version] = bench::MedianInTurns(
                3,
                [&] {
                    return bench::Child({QStringLiteral("search"), indexed, QStringLiteral("notes"), text},
                                        bench::ProgramExe());
                },
                [&] { return bench::Child({QStringLiteral("--version")}, bench::ProgramExe()); });
            const double overVersion = command.cpuMs / std::max(version.cpuMs, 0.1);
            const QByteArray job = "search Notes for " + text.toUtf8();
            const int found = program.out.trimmed().split(' ').value(1).toInt();
            // A word in few Notes is answered by the index; one in most, no slower than the scan.
            const bool rare = found < notes / 10;
            const double searchOnly = program.out.trimmed().split(' ').value(2).toDouble();
            const bool met = rare ? searchOnly <= 30 : program.ms <= scan.ms * 1.05;
            std::printf("%-22s %7d  %9.1f ms %7.1f MiB (the search once open %.1f ms) | the program's scan %9.1f ms | "
                        "SQLite alone (LIKE scan) %9.1f ms | target %s %s%s\n",
                        job.constData(), notes, program.ms, program.peakMiB, searchOnly, scan.ms, floor.ms,
                        rare ? "<= 30 ms once open" : "no slower than the scan", met ? "met" : "NOT met",
                        program.ok && floor.ok && scan.ok ? "" : "  FAILED RUN");
            std::printf("  %d rows found (the scan %s), SQLite alone %s rows (its LIKE ignores case only in ASCII); "
                        "`thesaro search` start to end %.1f ms CPU, %.1f MiB, x%.2f `thesaro --version` (%.1f ms "
                        "CPU)%s\n",
                        found, scan.out.trimmed().split(' ').value(1).constData(),
                        floor.out.trimmed().split(' ').value(1).constData(), command.cpuMs, command.peakMiB,
                        overVersion, version.cpuMs,
                        rare ? (overVersion <= 1.5 ? " (<= 1.5 met)" : " (<= 1.5 NOT met)") : "");
            std::fflush(stdout);
            searched[t] << program.ms;
            scanned[t] << floor.ms;
        }
    }
    for (int t = 0; t < kTextCount; ++t)
        bench::Growth("search Notes", searched[t][0], searched[t][1], scanned[t][0], scanned[t][1]);
    return 0;
}
