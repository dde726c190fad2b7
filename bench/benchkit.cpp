/*
 * Builds the benchmark projects and import files once with SQLite alone, kept in the bench folder,
 * and runs each measured job as a forked child whose output, wall time, CPU time and peak memory
 * come back in a Run. Project and NotesFile share one seeded generator of words and roughly 2 KB
 * note texts, so a given size always yields the same content. Each writes to a ".part" file and
 * renames it at the end, so an existing path always holds a finished file. The Fastest,
 * FastestInTurns and MedianInTurns helpers call Child repeatedly and choose which runs the Report,
 * ReportCpu and Growth lines print.
 */
#include "benchkit.h"

#include "db/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

// Raised whenever what the generator makes changes, so old files are made anew.
constexpr int kGeneration = 2;

const char* const kWords[] = {
    "river",   "essay",  "argument", "evidence", "source",  "century", "a&b",   "<note>",  "\"quoted\"", "x>y",
    "Zürich",  "naïve",  "Łódź",     "Ελληνικά", "русский", "日本語",  "مرحبا", "emoji📚",  "café",       "theory",
    "history", "method", "the",      "of",       "and",     "in",      "which", "whereas", "structure",  "Fennick",
    "R&D",     "5<6",    "chapter",  "page",     "quote",   "Ænglisc", "señor", "Straße",  "中文",       "İstanbul",
};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

QString folder()
{
    QString dir = qEnvironmentVariable("THESARO_BENCH_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp/thesaro-bench");
    QDir().mkpath(dir);
    return dir;
}

// Joins `count` words picked uniformly from kWords with single spaces; no space before the first.
std::string words(std::mt19937& rng, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += ' ';
        s += kWords[rng() % kWordCount];
    }
    return s;
}

// About 2 KB of sentences in paragraphs.
std::string noteText(std::mt19937& rng)
{
    std::string s;
    while (s.size() < 2000) {
        s += words(rng, 6 + int(rng() % 10));
        s += rng() % 5 == 0 ? ".\n" : ". ";
    }
    return s;
}

std::string rtfOf(const std::string& text)
{
    std::string r = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\pard\\f0\\fs20 ";
    const QString t = QString::fromStdString(text);
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u == '\n')
            r += "\\par\n";
        else if (u == '\\' || u == '{' || u == '}')
            r += '\\', r += char(u);
        else if (u < 0x80)
            r += char(u);
        else
            r += "\\u" + std::to_string(int(int16_t(u))) + "?";
    }
    return r + "\\par\n}";
}

// Treats OK, DONE and ROW as success; anything else prints SQLite's message and ends the whole
// process with status 1.
void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void makeProject(const QString& path, int notes)
{
    // Built under ".part" and renamed only after the commit, so an interrupted build never leaves
    // a file that Project would take as finished.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QFile::copy(db::programFile(db::kTemplateFile), part);
    // The copy is made owner-writable whatever the template's permissions are.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(part).constData(), &db), "open");
    // Journal and syncing are off and all inserts share one transaction; a crash can only damage
    // the ".part" file.
    check(db, sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr),
          "begin");
    check(db,
          sqlite3_exec(db, "INSERT INTO tblThesaro (Title) VALUES ('Benchmark & <Essays> \"Ελληνικά\"')", nullptr,
                       nullptr, nullptr),
          "title");
    // Seeded per size, so each size always yields the same project.
    std::mt19937 rng(20261213u + unsigned(notes));
    const int headings = notes / 10;
    std::vector<std::string> headingNames(headings), subNames(notes);
    for (int h = 0; h < headings; ++h)
        headingNames[h] = words(rng, 2) + " " + std::to_string(h);
    // The "i/10.i%10" suffix makes every Sub-Heading name unique even when the random words
    // repeat.
    for (int i = 0; i < notes; ++i)
        subNames[i] = words(rng, 3) + " " + std::to_string(i / 10) + "." + std::to_string(i % 10);
    std::vector<int> order(notes);
    for (int i = 0; i < notes; ++i)
        order[i] = i;
    // Notes are inserted in shuffled order, so their row order does not follow the Heading order.
    std::shuffle(order.begin(), order.end(), rng);

    sqlite3_stmt* note = nullptr;
    check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO Notes (\"Date\", SourceShortName, Slot, \"Key\", PageReference, "
                             "NoteType, Footnote, Note, TextNote) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &note, nullptr),
          "prepare");
    const char* const types[] = {"Idea", "Quote", "Summary", "Definition"};
    for (const int i : order) {
        const std::string text = noteText(rng);
        const std::string rtf = rtfOf(text);
        // Month is 1 + i%9 and day is "1" followed by i%10, so note 23 gets month 05, day 13.
        const std::string date = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
        const std::string source = words(rng, 1) + " & Co";
        const std::string pages = std::to_string(rng() % 400) + "-" + std::to_string(400 + rng() % 100);
        // Strings local to this iteration are bound TRANSIENT because the binding outlives them
        // until the next rebind; the vectors and literals bound STATIC live until finalize.
        sqlite3_bind_text(note, 1, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(note, 2, source.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(note, 3, headingNames[i / 10].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(note, 4, subNames[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(note, 5, pages.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(note, 6, types[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_int(note, 7, i % 7 == 0 ? -1 : 0);
        sqlite3_bind_text(note, 8, rtf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(note, 9, text.c_str(), -1, SQLITE_TRANSIENT);
        check(db, sqlite3_step(note), "note");
        sqlite3_reset(note);
    }
    sqlite3_finalize(note);

    sqlite3_stmt* link = nullptr;
    check(db, sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO Links (KeyFrom, KeyTo) VALUES (?, ?)", -1, &link, nullptr),
          "prepare");
    for (int i = 0; i < 2 * notes; ++i) {
        // A pair pointing a Note at itself is moved to the next Note, wrapping at the end. OR
        // IGNORE skips a row that breaks a constraint, so fewer than 2 x notes Links may be
        // stored.
        const int from = int(rng() % unsigned(notes));
        int to = int(rng() % unsigned(notes));
        if (to == from)
            to = (to + 1) % notes;
        sqlite3_bind_text(link, 1, subNames[from].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(link, 2, subNames[to].c_str(), -1, SQLITE_STATIC);
        check(db, sqlite3_step(link), "link");
        sqlite3_reset(link);
    }
    sqlite3_finalize(link);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
    QFile::remove(path);
    QFile::rename(part, path);
}

// Always quotes the field and doubles each inner quote: a"b becomes "a""b".
std::string csvField(const std::string& s)
{
    std::string q = "\"";
    for (const char c : s) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

} // namespace

QString Project(int notes)
{
    // The name holds the size and kGeneration; the project is built only when that file is absent.
    const QString path = QStringLiteral("%1/project-%2-g%3.tdb").arg(folder()).arg(notes).arg(kGeneration);
    if (!QFileInfo::exists(path)) {
        std::printf("Making a project of %d Notes (once; kept in %s)...\n", notes, qPrintable(folder()));
        std::fflush(stdout);
        makeProject(path, notes);
    }
    return path;
}

QString NotesFile(int rows, bool oneHeading)
{
    const QString path = QStringLiteral("%1/expnotes-%2-%3-g%4.txt")
                             .arg(folder())
                             .arg(rows)
                             .arg(oneHeading ? QStringLiteral("one") : QStringLiteral("many"))
                             .arg(kGeneration);
    if (QFileInfo::exists(path))
        return path;
    // Seeded by the row count, so a file of a given size is reproducible.
    std::mt19937 rng(7u + unsigned(rows));
    QFile file(path + QStringLiteral(".part"));
    file.open(QIODevice::WriteOnly);
    std::string chunk = "Date_Created,Heading,Contents\r\n";
    for (int i = 0; i < rows; ++i) {
        const std::string heading = oneHeading ? std::string("Reading notes") : words(rng, 2) + " " + std::to_string(i);
        chunk += "2025-" + std::to_string(10 + i % 3) + "-" + std::to_string(10 + i % 18) + " 10:"
                 + std::to_string(10 + i % 50) + ":00," + csvField(heading) + "," + csvField(noteText(rng)) + "\r\n";
        // Written out once the buffer passes 1 MiB, so memory stays bounded however many rows are
        // asked for.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk.data(), qint64(chunk.size()));
            chunk.clear();
        }
    }
    file.write(chunk.data(), qint64(chunk.size()));
    file.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

// Replaces any file of that name with a fresh, owner-writable copy of the template.
QString EmptyProject(const QString& name)
{
    const QString path = folder() + QLatin1Char('/') + name;
    QFile::remove(path);
    QFile::copy(db::programFile(db::kTemplateFile), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString ProgramExe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/thesaro"); }

Run Child(const QStringList& args, const QString& program)
{
    const QByteArray exe = QFile::encodeName(program.isEmpty() ? QCoreApplication::applicationFilePath() : program);
    // The UTF-8 bytes are kept in `storage` so the char pointers in argv stay valid up to execv;
    // argv[0] is the executable.
    std::vector<QByteArray> storage{exe};
    for (const QString& a : args)
        storage.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, stdout goes to the pipe. If execv fails, exit status 127 makes the run's
        // ok false.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end so read sees end-of-file once the child exits. The output is
    // read fully before waiting, so the child never blocks on a full pipe.
    close(out[1]);
    Run run;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, n);
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    // wait4 reaps this child and returns its own resource usage; ru_maxrss counts KiB on Linux,
    // hence the division by 1024.
    wait4(pid, &status, 0, &usage);
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    // ok only on a normal exit with status 0; a crash or signal counts as failure.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void Report(const char* job, int notes, const Run& run, const Run& floor, double targetRatio)
{
    const double ratio = run.ms / floor.ms;
    std::printf("%-22s %7d  %9.1f ms %7.1f MiB | floor %9.1f ms %7.1f MiB | ratio %5.2f (<= %.2f %s)%s\n", job, notes,
                run.ms, run.peakMiB, floor.ms, floor.peakMiB, ratio, targetRatio,
                ratio <= targetRatio ? "met" : "NOT met", run.ok && floor.ok ? "" : "  FAILED RUN");
    std::fflush(stdout);
}

Run Fastest(int tries, const std::function<Run()>& job)
{
    // The first run is always taken; after that, only a lower wall time replaces it.
    Run best;
    for (int i = 0; i < tries; ++i) {
        const Run r = job();
        if (i == 0 || r.ms < best.ms)
            best = r;
    }
    return best;
}

std::pair<Run, Run> FastestInTurns(int tries, const std::function<Run()>& program, const std::function<Run()>& floor)
{
    Run bestProgram, bestFloor;
    // Each turn runs the floor and then the program. The two bests are chosen separately, so they
    // may come from different turns.
    for (int i = 0; i < tries; ++i) {
        const Run f = floor();
        const Run p = program();
        if (i == 0 || f.ms < bestFloor.ms)
            bestFloor = f;
        if (i == 0 || p.ms < bestProgram.ms)
            bestProgram = p;
    }
    return {bestProgram, bestFloor};
}

std::pair<Run, Run> MedianInTurns(int tries, const std::function<Run()>& program, const std::function<Run()>& floor)
{
    std::vector<Run> programs, floors;
    for (int i = 0; i < tries; ++i) {
        floors.push_back(floor());
        programs.push_back(program());
    }
    // Picks the middle run by CPU time; with 3 tries that is index 1, and with an even count the
    // upper middle. Its ok is the AND of every run's ok.
    const auto median = [](std::vector<Run>& runs) {
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.cpuMs < b.cpuMs; });
        Run m = runs[runs.size() / 2];
        for (const Run& r : runs)
            m.ok = m.ok && r.ok;
        return m;
    };
    return {median(programs), median(floors)};
}

void ReportCpu(const char* job, int notes, const Run& run, const Run& floor)
{
    std::printf("%-22s %7d  CPU %9.1f ms %7.1f MiB | floor CPU %9.1f ms %7.1f MiB | ratio %5.2f%s\n", job, notes,
                run.cpuMs, run.peakMiB, floor.cpuMs, floor.peakMiB, run.cpuMs / floor.cpuMs,
                run.ok && floor.ok ? "" : "  FAILED RUN");
    std::fflush(stdout);
}

QString FloorExe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_floor"); }

QList<int> Sizes()
{
    QList<int> sizes(std::begin(kSizes), std::end(kSizes));
    // The command line is searched anywhere for --million, which adds 1,000,000 after the two
    // standard sizes.
    if (QCoreApplication::arguments().contains(QStringLiteral("--million")))
        sizes << 1000000;
    return sizes;
}

void Growth(const char* job, double small, double large, double floorSmall, double floorLarge, double limit)
{
    // Checks the ratio of the two times: 100 ms at 20k and 1200 ms at 200k give 12.0x, NOT met at
    // the default limit of 11.
    const double g = large / small;
    std::printf("%-22s growth 20k -> 200k: %5.1fx (<= %.0fx %s; the floor's: %.1fx)\n", job, g, limit,
                g <= limit ? "met" : "NOT met", floorLarge / floorSmall);
}

} // namespace bench
