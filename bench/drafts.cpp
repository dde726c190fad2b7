// The drafts for a word processor through the command line, at 20,000 and 200,000 Notes,
// against the text essay of the same project taken in turns (the targets) and against
// SQLite alone reading the draft's rows, the Notes' RTF included, and writing its bytes,
// each the median of CPU time of three runs;
// then the peak memory of a draft of one 50 MB Note, formatted paragraphs or a hostile
// one of millions of tiny paragraphs.

#include "benchkit.h"

#include <QCoreApplication>
#include <cstdio>
#include <sqlite3.h>

namespace {

// A project of one Note of about 50 MB of RTF, made with SQLite alone: paragraphs of
// bold, italic, non-Latin and markup characters, or (hostile) paragraphs of a letter each.
QString hugeNoteProject(bool hostile)
{
    const QString path = bench::EmptyProject(QStringLiteral("huge-note.tdb"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QByteArray paragraph;
    for (int i = 0; i < 8; ++i)
        paragraph += "Rivers & <lakes> \"run\" {\\b bold} and {\\i italic} words \\u955? \\'e9 ";
    paragraph += "\\par\n";
    if (hostile)
        paragraph = "{\\b x}\\par ";
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0\\fs24 ";
    while (rtf.size() < 50 * 1024 * 1024)
        rtf += paragraph;
    rtf += '}';
    sqlite3_exec(db, "INSERT INTO tblThesaro (Title) VALUES ('Huge')", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO Notes (Slot, \"Key\", Note, TextNote, \"Date\") VALUES ('H', 'S', ?, 'plain', '2026-01-01')",
        -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, rtf.constData(), int(rtf.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const struct {
        const char* kind;
        double targetRatio; // to the text essay
    } drafts[] = {{"essay-rtf", 3.0}, {"essay-md", 3.0}, {"essay-odt", 5.0}, {"essay-docx", 3.0}};
    constexpr int kDrafts = int(std::size(drafts));
    double times[2][kDrafts] = {}, floors[2] = {};
    for (int size = 0; size < 2; ++size) {
        const int notes = bench::kSizes[size];
        const QString project = bench::Project(notes);
        const QString out = project + QStringLiteral(".draft");
        const int tries = 3;
        const auto job = [&](const char* kind) {
            return [&, kind] {
                return bench::Child({QStringLiteral("export"), QString::fromLatin1(kind), project, out},
                                    bench::ProgramExe());
            };
        };
        // CPU medians, each draft in turns with the text essay it is held to.
        const auto [essay, floor] = bench::MedianInTurns(tries, job("essay-text"), [&] {
            return bench::Child({QStringLiteral("draft"), project, out}, bench::FloorExe());
        });
        floors[size] = floor.cpuMs;
        for (int d = 0; d < kDrafts; ++d) {
            const auto [draft, text] = bench::MedianInTurns(tries, job(drafts[d].kind), job("essay-text"));
            const double ratio = draft.cpuMs / std::max(text.cpuMs, 0.1);
            std::printf(
                "%-12s %7d  %9.1f ms CPU %7.1f MiB | SQLite alone %8.1f ms (x%.1f) | essay-text %8.1f ms CPU, ratio "
                "%5.2f (<= %.0f %s) | memory <= 100 MiB %s%s\n",
                drafts[d].kind, notes, draft.cpuMs, draft.peakMiB, floor.cpuMs,
                draft.cpuMs / std::max(floor.cpuMs, 0.1), text.cpuMs, ratio, drafts[d].targetRatio,
                ratio <= drafts[d].targetRatio ? "met" : "NOT met", draft.peakMiB * 1.048576 <= 100 ? "met" : "NOT met",
                draft.ok && text.ok && essay.ok && floor.ok ? "" : "  FAILED RUN");
            std::fflush(stdout);
            times[size][d] = draft.cpuMs;
        }
    }
    for (int d = 0; d < kDrafts; ++d)
        bench::Growth(drafts[d].kind, times[0][d], times[1][d], floors[0], floors[1]);
    // One Note of 50 MB: a draft's memory is a small multiple of its largest Note.
    // The floor is SQLite alone reading the same row and writing its bytes.
    for (const bool hostile : {false, true}) {
        const QString huge = hugeNoteProject(hostile);
        const QString hugeOut = huge + QStringLiteral(".draft");
        const bench::Run hugeFloor = bench::Child({QStringLiteral("draft"), huge, hugeOut}, bench::FloorExe());
        for (const auto& draft : drafts) {
            const bench::Run run = bench::Child(
                {QStringLiteral("export"), QString::fromLatin1(draft.kind), huge, hugeOut}, bench::ProgramExe());
            std::printf("%-12s one 50 MB Note%s  %9.1f ms %7.1f MiB | SQLite alone %8.1f ms %7.1f MiB | x%.1f the Note "
                        "(<= x8 %s)%s\n",
                        draft.kind, hostile ? ", hostile" : "", run.ms, run.peakMiB, hugeFloor.ms, hugeFloor.peakMiB,
                        run.peakMiB / 50, run.peakMiB / 50 <= 8 ? "met" : "NOT met",
                        run.ok && hugeFloor.ok ? "" : "  FAILED RUN");
            std::fflush(stdout);
        }
    }
    return 0;
}
