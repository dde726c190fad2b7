// A search through the Notes' text through the program's engine layer, against SQLite
// alone (in a process of its own) scanning the same column with its own LIKE and the
// same text, each from opening the project on, at 20,000 and 200,000 Notes (--million:
// 1,000,000 too); and the whole `thesaro search` command beside it.

#include "benchkit.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/search.h"

#include <QCoreApplication>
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
    jet::Cursor found = db::FindNotes(db, db::SearchIn::Notes, QLatin1Char('*') + QString::fromUtf8(text) + QLatin1Char('*'));
    long rows = 0;
    while (found.next())
        rows += found.utf8(0).size() > 0 ? 1 : 0;
    std::printf("%.1f %ld\n", bench::msSince(timer), rows);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "program") == 0)
        return programSearch(argv[2], argv[3]);
    const QList<int> sizes = bench::Sizes();
    QList<double> searched[kTextCount], scanned[kTextCount];
    for (const int notes : sizes) {
        const QString project = bench::Project(notes);
        for (int t = 0; t < kTextCount; ++t) {
            const QString text = QString::fromUtf8(kTexts[t]);
            const auto timed = [&](const QString& exe) {
                bench::Run r = bench::Child({exe.isEmpty() ? QStringLiteral("program") : QStringLiteral("search"), project, text}, exe);
                r.ms = r.out.split(' ').value(0).toDouble();
                return r;
            };
            const auto [program, floor] = bench::FastestInTurns(3, [&] { return timed({}); }, [&] { return timed(bench::FloorExe()); });
            const bench::Run command = bench::Fastest(3, [&] {
                return bench::Child({QStringLiteral("search"), project, QStringLiteral("notes"), text}, bench::ProgramExe());
            });
            const QByteArray job = "search Notes for " + text.toUtf8();
            bench::Report(job.constData(), notes, program, floor, 1.5);
            std::printf("  %s rows found, SQLite alone %s rows (its LIKE ignores case only in ASCII); "
                        "`thesaro search` start to end %.1f ms, %.1f MiB\n",
                        program.out.trimmed().split(' ').value(1).constData(), floor.out.trimmed().split(' ').value(1).constData(),
                        command.ms, command.peakMiB);
            searched[t] << program.ms;
            scanned[t] << floor.ms;
        }
    }
    for (int t = 0; t < kTextCount; ++t)
        bench::Growth("search Notes", searched[t][0], searched[t][1], scanned[t][0], scanned[t][1]);
    return 0;
}
