// An automatic backup of a project of 20,000 and 200,000 Notes (about 1 GB) while the
// writer types and saves: the backup's CPU against SQLite's own online backup in a
// process of its own (medians of 3, in turns); the longest the typing waited (a key every
// 10 ms through the event loop to the editor; target: never more than 50 ms), and how
// long a Note's save took during the backup. Then the size a week of ordinary versions
// adds to the project (200 saves a day; target: at most 10 %).
//   build/bin/bench_backups

#include "benchkit.h"

#include "db/backups.h"
#include "db/folders.h"
#include "db/noteversions.h"
#include "db/opening.h"
#include "platform/jet/database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

QString scratch(const QString& name)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/thesaro-bench-backups");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// The child: a backup on its own thread while the main thread types and, 50 ms in,
// saves a Note; prints the backup's time, the longest wait of a key, and the save's time.
int typeDuringBackup(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString project = QString::fromLocal8Bit(argv[2]);
    db::programSettings()->setValue(QStringLiteral("Backups/Folder"), scratch(QStringLiteral("backups")));
    QDir(scratch(QStringLiteral("backups"))).removeRecursively();
    db::backups::EnsureIdentity(db::OpenProjectAt(project));
    QTextEdit editor;
    editor.show();
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    double backupMs = 0;
    std::thread backup([&] {
        db::backups::MakeBackup(project, QDateTime::currentDateTime());
        backupMs = bench::msSince(clock);
        done = true;
    });
    double longestWait = 0, saveMs = -1;
    qint64 last = clock.nsecsElapsed();
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, &editor, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestWait = std::max(longestWait, double(now - last) / 1e6 - 10);
        last = now;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&editor, &press);
        editor.repaint();
        if (saveMs < 0 && now > 50'000'000) {
            QElapsedTimer save;
            save.start();
            db::OpenProjectAt(project).execute(
                QStringLiteral("UPDATE Notes SET TextNote = TextNote || 'x' WHERE NoteID = 1"));
            saveMs = bench::msSince(save);
            last = clock.nsecsElapsed();
        }
        if (done)
            app.quit();
    });
    keys.start(10);
    app.exec();
    backup.join();
    db::programSettings()->remove(QStringLiteral("Backups/Folder"));
    std::printf("%.0f %.1f %.1f\n", backupMs, longestWait, saveMs);
    return 0;
}

// The child: a week of 200 saves a day over random Notes, versions kept; prints the
// project's size before and after.
int weekOfVersions(const QString& project)
{
    const qint64 before = QFileInfo(project).size();
    const jet::Database db = db::OpenProjectAt(project);
    jet::Cursor count = db.openCursor(QStringLiteral("SELECT count(*) FROM Notes"));
    count.next();
    const qint64 total = count.value(0).toLongLong();
    QDateTime when(QDate(2026, 1, 5), QTime(9, 0));
    for (int save = 0; save < 7 * 200; ++save) {
        const qint64 id = 1 + (qint64(save) * 7919) % total;
        jet::Transaction t(db);
        db::KeepNoteVersion(db, id, when.addSecs(save * 300));
        db.execute(QStringLiteral("UPDATE Notes SET TextNote = TextNote || ' more' WHERE NoteID = ?"), {id});
        t.commit();
    }
    std::printf("%lld %lld\n", before, QFileInfo(project).size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "type") == 0)
        return typeDuringBackup(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "week") == 0) {
        QCoreApplication app(argc, argv);
        return weekOfVersions(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    for (const int notes : bench::Sizes()) {
        const QString project = bench::Project(notes);
        const auto [run, floor] = bench::MedianInTurns(
            3,
            [&] {
                return bench::Child({QStringLiteral("type"), project});
            },
            [&] {
                return bench::Child({QStringLiteral("backup"), project, scratch(QStringLiteral("floor.tdb"))},
                                    bench::FloorExe());
            });
        double backupMs = 0, wait = 0, save = 0;
        std::sscanf(run.out.constData(), "%lf %lf %lf", &backupMs, &wait, &save);
        std::printf("backup of %d Notes (%.0f MiB): %.0f ms CPU against SQLite alone %.0f ms, peak %.0f MiB against "
                    "%.0f MiB; the backup %.0f ms wall; longest wait of a key %.1f ms (target 50); a save during "
                    "it %.1f ms\n",
                    notes, double(QFileInfo(project).size()) / (1 << 20), run.cpuMs, floor.cpuMs, run.peakMiB,
                    floor.peakMiB, backupMs, wait, save);
        const QString copy = scratch(QStringLiteral("week.tdb"));
        QFile::remove(copy);
        QFile::copy(project, copy);
        const bench::Run week = bench::Child({QStringLiteral("week"), copy});
        qint64 before = 0, after = 0;
        std::sscanf(week.out.constData(), "%lld %lld", &before, &after);
        std::printf("a week of versions, %d Notes: %+.2f %% of the project's size (target at most 10 %%)\n", notes,
                    before ? 100.0 * double(after - before) / double(before) : 0.0);
    }
    return 0;
}
