// Opening a project in the Tree View (the window built and shown), against SQLite alone
// running the tree's statement at opening in a process of its own; then clicks on a
// Heading and on a Sub-Heading (which follows its Links), at 20,000 and 200,000 Notes
// (--million: 1,000,000 too), with peak memory.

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

namespace {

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
    if (argc == 3 && std::strcmp(argv[1], "tree") == 0)
        return openTree(argc, argv);
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QList<int> sizes = bench::Sizes();
    QList<double> opened, queried;
    for (const int notes : sizes) {
        const QString project = bench::Project(notes);
        // Each side from its own start of work: the program's opening with its log-on,
        // the floor's opening of the file.
        auto [tree, floor] = bench::FastestInTurns(
            3,
            [&] {
                bench::Run t = bench::Child({QStringLiteral("tree"), project});
                t.ms = t.out.trimmed().split(' ').value(0).toDouble();
                return t;
            },
            [&] {
                bench::Run f = bench::Child({QStringLiteral("tree"), project}, bench::FloorExe());
                f.ms = f.out.split(' ').value(0).toDouble();
                return f;
            });
        const QList<QByteArray> figures = tree.out.trimmed().split(' ');
        const double headings = floor.out.trimmed().split(' ').value(2).toDouble();
        const double target = notes <= 20000 ? 2 * headings + 150 : notes <= 200000 ? 500 : 1000;
        const bool met = tree.ms <= target && tree.peakMiB * 1.048576 <= 150;
        std::printf("%-22s %7d  %9.1f ms %7.1f MiB | SQLite alone: the Headings statement %6.1f ms | "
                    "target <= %.0f ms and <= 150 MB %s; %s nodes%s\n",
                    "Tree View ready", notes, tree.ms, tree.peakMiB, headings, target, met ? "met" : "NOT met",
                    figures.value(1).constData(), tree.ok && floor.ok ? "" : "  FAILED RUN");
        std::printf("%-22s %7d  %9.1f ms (< 50 ms %s)\n", "click on a Heading", notes, figures.value(2).toDouble(),
                    figures.value(2).toDouble() < 50 ? "met" : "NOT met");
        std::printf("%-22s %7d  %9.1f ms (< 50 ms %s)\n", "click, follow Links", notes, figures.value(3).toDouble(),
                    figures.value(3).toDouble() < 50 ? "met" : "NOT met");
        opened << tree.ms;
        queried << floor.ms;
    }
    bench::Growth("Tree View ready", opened[0], opened[1], queried[0], queried[1]);
    return 0;
}
