// The link generator through the command line against SQLite alone writing the same
// pairs: 1,000 Sub-Headings whose Notes hold the phrase and 1,000 that do not, so
// 999,000 new Links, each run on a fresh copy of the same project.

#include "benchkit.h"

#include <QCoreApplication>
#include <QFile>
#include <sqlite3.h>
#include <string>

namespace {

// Only the even-numbered Notes hold this phrase, and both sides receive it as the text to look
// for.
constexpr const char* kPhrase = "confluence of rivers";

// 2,000 Notes under 200 Headings of ten each, one Note per Sub-Heading, every other holding
// kPhrase: 1,000 match, so the generator writes 1,000 × 999 = 999,000 Links.
void makeProject(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The title and the Keys hold &, < and > and the Keys double quotes and non-ASCII letters.
    sqlite3_exec(db, "BEGIN; INSERT INTO tblThesaro (Title) VALUES ('Links & <benchmark>')", nullptr, nullptr, nullptr);
    sqlite3_stmt* note = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Notes (Slot, \"Key\", Note, TextNote) VALUES (?, ?, ?, ?)", -1, &note, nullptr);
    for (int i = 0; i < 2000; ++i) {
        const std::string heading = "Heading " + std::to_string(i / 10);
        // i % 7 repeats, but the number i makes each Key distinct: i = 9 gives Sub-Heading "9"
        // Ελληνικά & <2>.
        const std::string key = "Sub-Heading \"" + std::to_string(i) + "\" Ελληνικά & <" + std::to_string(i % 7) + ">";
        const std::string text = std::string("Notes on the delta. ") + (i % 2 == 0 ? kPhrase : "source of streams")
                                 + " and more words " + std::to_string(i);
        sqlite3_bind_text(note, 1, heading.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(note, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(note, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(note, 4, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(note);
        sqlite3_reset(note);
    }
    sqlite3_finalize(note);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString original = bench::EmptyProject(QStringLiteral("linkgen.tdb"));
    makeProject(original);
    // Each run gets a fresh copy, so Links written by one run are not already present in the next
    // and both sides start from the same file.
    const auto fresh = [&] {
        const QString copy = original + QStringLiteral(".run.tdb");
        QFile::remove(copy);
        QFile::copy(original, copy);
        return copy;
    };
    const auto [run, floor] = bench::FastestInTurns(
        3,
        [&] {
            return bench::Child({QStringLiteral("links"), QStringLiteral("generate"), fresh(), QStringLiteral("notes"),
                                 QString::fromLatin1(kPhrase)},
                                bench::ProgramExe());
        },
        [&] {
            return bench::Child({QStringLiteral("links"), fresh(), QString::fromLatin1(kPhrase)}, bench::FloorExe());
        });
    bench::Report("link generator", 2000, run, floor, 1.5);
    std::printf("%s\npeak memory %.1f MiB (target <= 200 MB %s)\n", run.out.trimmed().constData(), run.peakMiB,
                run.peakMiB * 1.048576 <= 200 ? "met" : "NOT met");
    return 0;
}
