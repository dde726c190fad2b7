// Opening a project in the Tree View (the window shown, laid out and painted), against
// SQLite alone running the tree's statement at opening in a process of its own; then a
// click on a Heading and on a Sub-Heading (which follows its Links), an arrow key and an
// expansion, each through the event loop to its repaint, at 20,000 and 200,000 Notes
// (--million: 1,000,000 too), with peak memory.

#include "app/mdiform1.h"
#include "benchkit.h"
#include "db/programstate.h"
#include "platform/controls/keyedtree.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <cstdlib>
#include <cstring>

namespace {

// A press and release on the node as the mouse gives them, then the events they queue
// and the repaint: what the writer waits for. The node is scrolled to first, untimed.
double click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QCoreApplication::processEvents(); // the layout a change of the tree waits for
    tree->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    QCoreApplication::processEvents();
    const QPoint at = tree->visualItemRect(item).center();
    QElapsedTimer timer;
    timer.start();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
    }
    QCoreApplication::processEvents();
    tree->viewport()->repaint();
    const double ms = bench::msSince(timer);
    if (tree->currentItem() != item)
        std::fprintf(stderr, "the click did not reach %s at %d,%d (viewport %dx%d, visible %d)\n",
                     qPrintable(item->text(0)), at.x(), at.y(), tree->viewport()->width(), tree->viewport()->height(),
                     int(tree->isVisible()));
    return ms;
}

// The same for a key pressed in the tree.
double press(QTreeWidget* tree, Qt::Key key)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier), up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &down);
    QCoreApplication::sendEvent(tree, &up);
    QCoreApplication::processEvents();
    tree->viewport()->repaint();
    return bench::msSince(timer);
}

int openTree(int argc, char** argv)
{
    QApplication app(argc, argv);
    app::MDIForm1 main;
    tree::RegisterTreeView(main);
    db::programState().setProjectPath(QString::fromLocal8Bit(argv[2]));
    QElapsedTimer timer;
    timer.start();
    main.show();
    if (!tree::OpenTreeView())
        return 1;
    QCoreApplication::processEvents(); // laid out and painted
    const double open = bench::msSince(timer);
    tree::frmTree* view = tree::frmTree::instance();
    QTreeWidget* tree = view->TreeView1;
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++nodes;
    // A Heading in the middle of the tree, then its first Sub-Heading (which follows its
    // Links), then the arrow down and the expansion of the next Heading.
    QTreeWidgetItem* title = tree->topLevelItem(0);
    QTreeWidgetItem* heading = title->child(title->childCount() / 2);
    const double headingClick = click(tree, heading);
    const double linkClick = click(tree, heading->child(0));
    click(tree, heading);
    const double arrow = press(tree, Qt::Key_Down);
    const double expand = press(tree, Qt::Key_Right);
    std::printf("%.1f %d %.1f %.1f %.1f %.1f\n", open, nodes, headingClick, linkClick, arrow, expand);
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
        int figure = 2;
        for (const char* what : {"click on a Heading", "click, follow Links", "arrow key down", "expand (Right)"}) {
            const double ms = figures.value(figure++).toDouble();
            std::printf("%-22s %7d  %9.1f ms wall, through the event loop (<= 20 ms %s)\n", what, notes, ms,
                        ms <= 20 ? "met" : "NOT met");
        }
        opened << tree.ms;
        queried << floor.ms;
    }
    bench::Growth("Tree View ready", opened[0], opened[1], queried[0], queried[1]);
    return 0;
}
