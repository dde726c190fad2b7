// The drafts for a word processor through the command line, against the text essay of
// the same project in the same run, at 20,000 Notes.

#include "benchkit.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const struct {
        const char* kind;
        double targetRatio;
    } drafts[] = {{"essay-rtf", 3.0}, {"essay-md", 3.0}, {"essay-odt", 5.0}};
    {
        const int notes = bench::kSizes[0];
        const QString project = bench::Project(notes);
        const QString out = project + QStringLiteral(".draft");
        const auto run = [&](const char* kind) {
            return bench::Fastest(3, [&] {
                return bench::Child({QStringLiteral("export"), QString::fromLatin1(kind), project, out}, bench::ProgramExe());
            });
        };
        const bench::Run text = run("essay-text");
        for (const auto& d : drafts) {
            const bench::Run draft = run(d.kind);
            const double ratio = draft.ms / text.ms;
            std::printf("%-12s %7d  %9.1f ms %7.1f MiB | essay-text %8.1f ms %6.1f MiB | ratio %5.2f (<= %.0f %s), "
                        "memory <= 100 MiB %s%s\n",
                        d.kind, notes, draft.ms, draft.peakMiB, text.ms, text.peakMiB, ratio, d.targetRatio,
                        ratio <= d.targetRatio ? "met" : "NOT met", draft.peakMiB * 1.048576 <= 100 ? "met" : "NOT met",
                        draft.ok && text.ok ? "" : "  FAILED RUN");
            std::fflush(stdout);
        }
    }
    return 0;
}
