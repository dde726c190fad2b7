// A search through the Notes' text, in process through the program's engine layer,
// against SQLite alone scanning the same column with its own LIKE and the same text,
// at 20,000 and 200,000 Notes; and the whole `thesaro search` command beside it.

#include "benchkit.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/search.h"

#include <QCoreApplication>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

// Words of the Notes' own vocabulary, one with a letter beyond ASCII, and a word that
// no Note holds (every text read to its end).
const char* const kTexts[] = {"argument", "Zürich", "glacier"};
constexpr int kTextCount = int(std::size(kTexts));

int floorScan(const char* project, const char* text)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT Slot, \"Key\", NoteID FROM Notes WHERE TextNote LIKE ? ORDER BY Slot, \"Key\", NoteID",
                       -1, &q, nullptr);
    const std::string pattern = std::string("%") + text + "%";
    sqlite3_bind_text(q, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    long rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW)
        rows += sqlite3_column_text(q, 0) && sqlite3_column_text(q, 1) ? 1 : 0;
    sqlite3_finalize(q);
    sqlite3_close(db);
    std::printf("%.1f %ld\n", bench::msSince(timer), rows);
    return 0;
}

int programSearch(const char* project, const char* text)
{
    QElapsedTimer timer;
    db::programState().setProjectPath(QString::fromLocal8Bit(project));
    const jet::Database db = db::OpenProjectFile(); // the log-on is not the search
    timer.start();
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
    if (argc == 4 && std::strcmp(argv[1], "floor") == 0)
        return floorScan(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "program") == 0)
        return programSearch(argv[2], argv[3]);
    double searched[kTextCount][2] = {}, scanned[kTextCount][2] = {};
    for (int size = 0; size < 2; ++size) {
        const int notes = bench::kSizes[size];
        const QString project = bench::Project(notes);
        for (int t = 0; t < kTextCount; ++t) {
            const QString text = QString::fromUtf8(kTexts[t]);
            const auto timed = [&](const char* mode) {
                return bench::Fastest(3, [&] {
                    bench::Run r = bench::Child({QString::fromLatin1(mode), project, text});
                    r.ms = r.out.split(' ').value(0).toDouble();
                    return r;
                });
            };
            const bench::Run floor = timed("floor");
            const bench::Run program = timed("program");
            const bench::Run command = bench::Fastest(3, [&] {
                return bench::Child({QStringLiteral("search"), project, QStringLiteral("notes"), text}, bench::ProgramExe());
            });
            const QByteArray job = "search Notes for " + text.toUtf8();
            bench::Report(job.constData(), notes, program, floor, 1.5);
            std::printf("  %s rows found, SQLite alone %s rows (its LIKE ignores case only in ASCII); "
                        "`thesaro search` start to end %.1f ms, %.1f MiB\n",
                        program.out.trimmed().split(' ').value(1).constData(), floor.out.trimmed().split(' ').value(1).constData(),
                        command.ms, command.peakMiB);
            searched[t][size] = program.ms;
            scanned[t][size] = floor.ms;
        }
    }
    for (int t = 0; t < kTextCount; ++t)
        bench::Growth("search Notes", searched[t][0], searched[t][1], scanned[t][0], scanned[t][1]);
    return 0;
}
