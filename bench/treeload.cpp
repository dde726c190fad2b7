// Opening a project in the Tree View, in process, against SQLite alone running the
// tree's three queries; then clicks on a Heading and on a Sub-Heading (which follows
// its Links), at 20,000 and 200,000 Notes, with peak memory.

#include "app/mdiform1.h"
#include "benchkit.h"
#include "db/programstate.h"
#include "platform/controls/keyedtree.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidgetItemIterator>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace {

// The three queries the tree is filled from, every value read.
int floorQueries(const char* project)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    long values = 0;
    for (const char* sql : {"SELECT * FROM qdfSlots", "SELECT DISTINCT Slot, \"Key\" FROM qdfNotes", "SELECT * FROM qdfLinks"}) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(q); ++c)
                values += sqlite3_column_bytes(q, c) > 0 && sqlite3_column_text(q, c);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    std::printf("%.1f %ld\n", bench::msSince(timer), values);
    return 0;
}

int openTree(int argc, char** argv)
{
    QApplication app(argc, argv);
    app::MDIForm1 main;
    tree::RegisterTreeView(main);
    db::programState().setProjectPath(QString::fromLocal8Bit(argv[2]));
    QElapsedTimer timer;
    timer.start();
    if (!tree::OpenTreeView())
        return 1;
    const double open = bench::msSince(timer);
    tree::frmTree* view = tree::frmTree::instance();
    int nodes = 0;
    for (QTreeWidgetItemIterator it(view->TreeView1); *it; ++it)
        ++nodes;
    // A Heading in the middle of the tree, then its first Sub-Heading.
    QTreeWidgetItem* title = view->TreeView1->topLevelItem(0);
    QTreeWidgetItem* heading = title->child(title->childCount() / 2);
    timer.restart();
    view->TreeView1_NodeClick(heading);
    const double headingClick = bench::msSince(timer);
    QTreeWidgetItem* subHeading = heading->child(0);
    timer.restart();
    view->TreeView1_NodeClick(subHeading);
    const double linkClick = bench::msSince(timer);
    std::printf("%.1f %d %.1f %.1f\n", open, nodes, headingClick, linkClick);
    std::fflush(stdout);
    std::_Exit(0); // the figures are taken; tearing down a million nodes is not part of them
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "floor") == 0)
        return floorQueries(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "tree") == 0)
        return openTree(argc, argv);
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    double opened[2] = {}, queried[2] = {};
    for (int size = 0; size < 2; ++size) {
        const int notes = bench::kSizes[size];
        const QString project = bench::Project(notes);
        const bench::Run floor = bench::Fastest(3, [&] {
            bench::Run f = bench::Child({QStringLiteral("floor"), project});
            f.ms = f.out.split(' ').value(0).toDouble(); // the queries alone, not the start
            return f;
        });
        const bench::Run tree = bench::Fastest(3, [&] {
            bench::Run t = bench::Child({QStringLiteral("tree"), project});
            t.ms = t.out.trimmed().split(' ').value(0).toDouble(); // opening alone, in process
            return t;
        });
        const QList<QByteArray> figures = tree.out.trimmed().split(' ');
        // At 20,000 Notes against the queries; at 200,000 against a fixed time and memory.
        const bool small = size == 0;
        const double target = small ? 2 * floor.ms + 300 : 3000;
        const bool met = tree.ms <= target && (small || tree.peakMiB * 1.048576 <= 500);
        std::printf("%-22s %7d  %9.1f ms %7.1f MiB | three queries %8.1f ms | target <= %.0f ms%s %s; %s nodes%s\n",
                    "Tree View ready", notes, tree.ms, tree.peakMiB, floor.ms, target, small ? "" : " and <= 500 MB",
                    met ? "met" : "NOT met", figures.value(1).constData(), tree.ok ? "" : "  FAILED RUN");
        std::printf("%-22s %7d  %9.1f ms (< 50 ms %s)\n", "click on a Heading", notes, figures.value(2).toDouble(),
                    figures.value(2).toDouble() < 50 ? "met" : "NOT met");
        std::printf("%-22s %7d  %9.1f ms (< 50 ms %s)\n", "click, follow Links", notes, figures.value(3).toDouble(),
                    figures.value(3).toDouble() < 50 ? "met" : "NOT met");
        opened[size] = tree.ms;
        queried[size] = floor.ms;
    }
    bench::Growth("Tree View ready", opened[0], opened[1], queried[0], queried[1]);
    return 0;
}
