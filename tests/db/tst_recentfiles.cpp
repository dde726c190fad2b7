/*
 * Replays sequences of opened projects through the recent-files functions and checks two results:
 * what ends up stored under the RecentFile settings, and which captions the File menu shows. For
 * each row, the paths are fed in order to UpdateFileMenu, and each call gets the captions the
 * previous call returned. A path marked with a leading ">" is first passed to PushRecentFile, as
 * the project chooser does. init clears the "Recent Files" settings group, so each row starts with
 * nothing stored.
 */
#include "db/folders.h"
#include "db/recentfiles.h"

#include <QTest>

class TestRecentFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls init before every data row, so one row's stored paths never leak into the next.
    void init() { db::programSettings()->remove(QStringLiteral("Recent Files")); }
    void sequences_data();
    void sequences();
};

void TestRecentFiles::sequences_data()
{
    // In order; "" is the File menu opened with no project, ">" a project chosen in the
    // chooser (which stores it before its view does).
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("store"); // RecentFile1, RecentFile2, …
    QTest::addColumn<QStringList>("shown"); // the entries' captions, entry 0 first
    const QString a = QStringLiteral("/home/w/a.tdb"), b = QStringLiteral("/home/w/b.tdb"),
                  c = QStringLiteral("/home/w/c.tdb"), d = QStringLiteral("/home/w/d.tdb"),
                  e = QStringLiteral("/home/w/e.tdb"), f = QStringLiteral("/home/w/f.tdb");
    QTest::newRow("menu opened, nothing chosen") << QStringList{QString()} << QStringList{} << QStringList{};
    QTest::newRow("first project: stored and shown") << QStringList{a} << QStringList{a} << QStringList{a};
    QTest::newRow("two projects") << QStringList{a, b} << QStringList{b, a} << QStringList{b, a};
    // Five paths are stored but only four captions come back, so the store holds one entry more
    // than the menu shows.
    QTest::newRow("five projects: four shown")
        << QStringList{a, b, c, d, e} << QStringList{e, d, c, b, a} << QStringList{e, d, c, b};
    // The store keeps five paths, so the sixth open pushes a out of it and f leads both lists.
    QTest::newRow("six projects") << QStringList{a, b, c, d, e, f} << QStringList{f, e, d, c, b}
                                  << QStringList{f, e, d, c};
    QTest::newRow("entry 0 again changes nothing")
        << QStringList{a, b, c, c} << QStringList{c, b, a} << QStringList{c, b, a};
    QTest::newRow("entry 1 again does not move")
        << QStringList{a, b, c, d, c} << QStringList{d, c, b, a} << QStringList{d, c, b, a};
    // a is still stored, fifth of five, but not among the four captions. Opening it again lifts it
    // to the top and removes its old place, so the store stays at five with b now dropped from the
    // menu.
    QTest::newRow("stored but not shown goes on top, once")
        << QStringList{a, b, c, d, e, a} << QStringList{a, e, d, c, b} << QStringList{a, e, d, c};
    // b is pushed into the captions before UpdateFileMenu sees it, yet it still appears once, on
    // top, and d, c, a keep their order below it.
    QTest::newRow("chosen in the chooser: on top, once")
        << QStringList{a, b, c, d, QStringLiteral(">") + b} << QStringList{b, d, c, a} << QStringList{b, d, c, a};
    QTest::newRow("path differing in case is another path")
        << QStringList{a, b, a.toUpper()} << QStringList{a.toUpper(), b, a} << QStringList{a.toUpper(), b, a};
}

void TestRecentFiles::sequences()
{
    QFETCH(QStringList, opened);
    QFETCH(QStringList, store);
    QFETCH(QStringList, shown);
    // Four empty captions stand for the menu's four entries before anything is opened; each call's
    // result replaces them.
    QStringList captions(4);
    for (QString path : opened) {
        if (path.startsWith(QLatin1Char('>'))) {
            path.remove(0, 1);
            // Mirrors the chooser storing its pick before the view updates the menu, so
            // UpdateFileMenu then receives a path that is already among the captions.
            db::recent::PushRecentFile(captions, path);
        }
        captions = db::recent::UpdateFileMenu(captions, path);
    }
    QCOMPARE(db::recent::StoredRecentFiles(), store);
    // Empty captions are unused entries; dropping them leaves only the shown paths, in order, to
    // compare.
    captions.removeAll(QString());
    QCOMPARE(captions, shown);
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
