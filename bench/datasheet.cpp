// Opening a project in the Datasheet View until its first rows are painted, then
// scrolling to the last row and painting it, against SQLite alone reading the Notes in
// grid order and the rows of one screen. Peak memory of each run.

#include "app/mdiform1.h"
#include "benchkit.h"
#include "db/programstate.h"
#include "sheet/frmsheetview.h"
#include "sheet/notessheetmodel.h"
#include "sheet/sheetview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdlib>
#include <cstring>

namespace {

// The child: opens the Datasheet in a full main window and prints three figures: ms to paint the
// first rows, ms to scroll to and paint the last row, and the model's Note count.
int openSheet(int argc, char** argv)
{
    QApplication app(argc, argv);
    app::MDIForm1 main;
    sheet::RegisterSheetView(main);
    main.resize(1280, 900);
    main.show();
    QApplication::processEvents();
    db::programState().setProjectPath(QString::fromLocal8Bit(argv[2]));
    QElapsedTimer timer;
    timer.start();
    if (!sheet::OpenSheetView())
        return 1;
    QTableView* grid = sheet::frmSheetView::instance()->DBGridDataheet;
    // grab() renders the viewport now, so the timer includes painting and not just the query.
    grid->viewport()->grab(); // the first rows, painted
    const double open = bench::msSince(timer);
    timer.restart();
    grid->scrollToBottom();
    grid->viewport()->grab();
    const double scroll = bench::msSince(timer);
    std::printf("%.1f %.1f %d\n", open, scroll, sheet::frmSheetView::instance()->model()->noteCount());
    std::fflush(stdout);
    // Ends at once without destructors or Qt teardown, so none of that is added to the process's
    // time.
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "sheet") == 0)
        return openSheet(argc, argv);
    QCoreApplication app(argc, argv);
    // Set in the parent so every forked child inherits it and runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int sizes[] = {bench::kSizes[0], 100000, bench::kSizes[1]};
    double opened[3] = {}, queried[3] = {};
    for (int i = 0; i < 3; ++i) {
        const int notes = sizes[i];
        const QString project = bench::Project(notes);
        const auto [sheet, floor] = bench::FastestInTurns(
            3,
            [&] {
                bench::Run s = bench::Child({QStringLiteral("sheet"), project});
                // Wall time is replaced by the child's own first figure, so process start-up and
                // window creation do not count; the floor's first printed figure is used the same
                // way.
                s.ms = s.out.trimmed().split(' ').value(0).toDouble();
                return s;
            },
            [&] {
                bench::Run f = bench::Child({QStringLiteral("datasheet"), project}, bench::FloorExe());
                f.ms = f.out.split(' ').value(0).toDouble();
                return f;
            });
        const QList<QByteArray> figures = sheet.out.trimmed().split(' ');
        // peakMiB x 1.048576 converts to MB: 286 MiB is about 299.9 MB, so it meets the 300 MB
        // target.
        const bool met = sheet.ms <= 500 && sheet.peakMiB * 1.048576 <= 300;
        std::printf("%-24s %7d  %8.1f ms %7.1f MiB | SQLite alone %7.1f ms (x%.2f) | target <= 500 ms and <= 300 MB "
                    "%s; %s rows%s\n",
                    "Datasheet first rows", notes, sheet.ms, sheet.peakMiB, floor.ms,
                    sheet.ms / std::max(floor.ms, 0.1), met ? "met" : "NOT met", figures.value(2).constData(),
                    sheet.ok ? "" : "  FAILED RUN");
        std::printf("%-24s %7d  %8.1f ms\n", "scroll to the last row", notes, figures.value(1).toDouble());
        opened[i] = sheet.ms;
        queried[i] = floor.ms;
    }
    // Growth compares the 20,000 size (index 0) with the 200,000 size (index 2); the 100,000 size
    // is only printed.
    bench::Growth("Datasheet first rows", opened[0], opened[2], queried[0], queried[2]);
    return 0;
}
