// Times opening a large project in the Tree View against running its three tree
// queries alone, and reports the peak memory of the process.

#include "app/mdiform1.h"
#include "benchproject.h"
#include "db/folders.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/controls/keyedtree.h"
#include "platform/jet/workspace.h"
#include "tree/frmtree.h"
#include "tree/treeview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {

constexpr int kHeadings = 2000;
constexpr int kSubHeadingsEach = 10;
constexpr int kLinks = 40000;

QString makeProject(const QString& folder)
{
    const QString path = folder + QStringLiteral("/bench.tdb");
    const jet::Database d = NewBenchProject(path);
    jet::Transaction t(d);
    d.execute(QStringLiteral("INSERT INTO tblThesaro (Title) VALUES ('Benchmark')"));
    const QString text = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ").repeated(36).left(2048);
    const QString rtf = QStringLiteral("{\\rtf1\\ansi ") + text + QLatin1Char('}');
    for (int h = 0; h < kHeadings; ++h) {
        for (int s = 0; s < kSubHeadingsEach; ++s)
            d.execute(QStringLiteral("INSERT INTO Notes (\"Date\", Slot, \"Key\", Note, TextNote) VALUES ('2026-01-01', ?, ?, ?, ?)"),
                      {QStringLiteral("Heading %1").arg(h, 5, 10, QLatin1Char('0')),
                       QStringLiteral("Sub-Heading %1.%2").arg(h).arg(s), rtf, text});
    }
    const int subHeadings = kHeadings * kSubHeadingsEach;
    for (int i = 0; i < kLinks; ++i) {
        const int from = (i * 7919) % subHeadings;
        const int to = (from + 1 + i / subHeadings) % subHeadings;
        d.execute(QStringLiteral("INSERT OR IGNORE INTO Links (KeyFrom, KeyTo) VALUES (?, ?)"),
                  {QStringLiteral("Sub-Heading %1.%2").arg(from / 10).arg(from % 10),
                   QStringLiteral("Sub-Heading %1.%2").arg(to / 10).arg(to % 10)});
    }
    t.commit();
    return path;
}

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Building a project of %d Headings x %d Sub-Headings (2 KB Notes) and %d Links...\n", kHeadings,
                kSubHeadingsEach, kLinks);
    makeProject(dir.path());

    QElapsedTimer timer;
    timer.start();
    {
        const jet::Database d = db::OpenProjectFile();
        const int rows = db::QueryHeadings(d).recordCount() + db::QuerySubHeadingsWithHeadings(d).recordCount()
            + db::QueryLinks(d).recordCount();
        std::printf("rows read by the three queries: %d\n", rows);
    }
    const double queries = double(timer.nsecsElapsed()) / 1e6;

    app::MDIForm1 main;
    tree::RegisterTreeView(main);
    timer.restart();
    const bool opened = tree::OpenTreeView();
    const double load = double(timer.nsecsElapsed()) / 1e6;
    if (!opened) {
        std::fprintf(stderr, "the Tree View did not open\n");
        return 1;
    }
    const int nodes = [] {
        int n = 0;
        QTreeWidgetItemIterator it(tree::frmTree::instance()->TreeView1);
        for (; *it; ++it)
            ++n;
        return n;
    }();
    std::printf("tree nodes:              %d\n", nodes);
    std::printf("three queries alone:     %8.1f ms\n", queries);
    std::printf("Tree View ready:         %8.1f ms\n", load);
    std::printf("ratio (load / queries):  %8.2f   target: load < 2 x queries + 300 ms = %.1f ms -> %s\n",
                load / queries, 2 * queries + 300, load < 2 * queries + 300 ? "met" : "NOT met");
    std::printf("peak memory:             %8.1f MB   target: < 300 MB -> %s\n", peakKilobytes() / 1024.0,
                peakKilobytes() < 300 * 1024 ? "met" : "NOT met");
    return 0;
}
