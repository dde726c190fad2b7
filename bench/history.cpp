// What the undo history holds after Import Notes, as the Utilities window runs it (one
// step of the history), at 20,000 and 200,000 rows; and how long Undo and Redo take
// against the import itself. The history's memory is the resident memory the step
// still holds once the import is done (target: at most 50 MiB at 200,000 rows).

#include "benchkit.h"

#include "app/history.h"
#include "db/importnotes.h"
#include "db/programstate.h"

#include <QApplication>
#include <QFile>
#include <QUndoStack>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

// Resident memory now, in MiB, after handing freed memory back.
double residentMiB()
{
    ::malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096 / (1 << 20) : 0;
}

// The child: import, then undo and redo, printing its figures.
int importUndoRedo(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString project = QString::fromLocal8Bit(argv[2]);
    const QString notes = QString::fromLocal8Bit(argv[3]);
    db::programState().setProjectPath(project);
    app::History& history = app::History::instance();
    history.setProject(project);
    const double before = residentMiB();
    QElapsedTimer timer;
    timer.start();
    {
        const app::Change change(QStringLiteral("Import Notes"));
        db::ImportNotes(project, notes);
    }
    const double importMs = bench::msSince(timer);
    const double held = residentMiB() - before;
    timer.restart();
    history.undo();
    const double undoMs = bench::msSince(timer);
    const double heldAfterUndo = residentMiB() - before;
    timer.restart();
    history.redo();
    const double redoMs = bench::msSince(timer);
    std::printf("%.1f %.1f %.0f %.0f %.0f %d\n", held, heldAfterUndo, importMs, undoMs, redoMs,
                int(history.stack()->count()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "child") == 0)
        return importUndoRedo(argc, argv);
    QCoreApplication app(argc, argv);
    for (const int rows : bench::kSizes) {
        const QString project = bench::EmptyProject(QStringLiteral("history-target.tdb"));
        const bench::Run run = bench::Child({QStringLiteral("child"), project, bench::NotesFile(rows, false)});
        double held = 0, heldAfterUndo = 0, importMs = 0, undoMs = 0, redoMs = 0;
        int steps = 0;
        const bool ok = run.ok
                        && std::sscanf(run.out.constData(), "%lf %lf %lf %lf %lf %d", &held, &heldAfterUndo, &importMs,
                                       &undoMs, &redoMs, &steps)
                               == 6;
        std::printf(
            "history after Import Notes, %d rows: holds %.1f MiB (%.1f after Undo; target <= 50), import %.1f s, "
            "undo %.1f s, redo %.1f s, peak %.1f MiB, %d step%s\n",
            rows, held, heldAfterUndo, importMs / 1000, undoMs / 1000, redoMs / 1000, run.peakMiB, steps,
            ok ? "" : "  FAILED RUN");
    }
    return 0;
}
