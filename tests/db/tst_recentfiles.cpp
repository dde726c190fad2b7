#include "db/folders.h"
#include "db/recentfiles.h"

#include <QTest>

class TestRecentFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { db::programSettings()->remove(QStringLiteral("Recent Files")); }
    void sequences_data();
    void sequences();
};

void TestRecentFiles::sequences_data()
{
    QTest::addColumn<QStringList>("opened"); // in order; "" is the File menu opened with no project
    QTest::addColumn<QStringList>("store");  // RecentFile1, RecentFile2, …
    QTest::addColumn<QStringList>("shown");  // the entries' captions, entry 0 first
    const QString a = QStringLiteral("/home/w/a.tdb"), b = QStringLiteral("/home/w/b.tdb"),
                  c = QStringLiteral("/home/w/c.tdb"), d = QStringLiteral("/home/w/d.tdb"),
                  e = QStringLiteral("/home/w/e.tdb"), f = QStringLiteral("/home/w/f.tdb");
    QTest::newRow("menu opened, nothing chosen") << QStringList{QString()} << QStringList{} << QStringList{};
    QTest::newRow("first project: stored, not shown") << QStringList{a} << QStringList{a} << QStringList{};
    QTest::newRow("two projects") << QStringList{a, b} << QStringList{b, a} << QStringList{b};
    QTest::newRow("five projects") << QStringList{a, b, c, d, e} << QStringList{e, d, c, b, a}
                                   << QStringList{e, d, c, b};
    QTest::newRow("six projects") << QStringList{a, b, c, d, e, f} << QStringList{f, e, d, c, b}
                                  << QStringList{f, e, d, c};
    QTest::newRow("entry 0 again changes nothing") << QStringList{a, b, c, c} << QStringList{c, b, a}
                                                   << QStringList{c, b};
    QTest::newRow("entry 1 again does not move") << QStringList{a, b, c, d, c} << QStringList{d, c, b, a}
                                                 << QStringList{d, c, b};
    QTest::newRow("stored but not shown goes on top twice") << QStringList{a, b, a} << QStringList{a, b, a}
                                                            << QStringList{a, b};
    QTest::newRow("path differing in case is another path") << QStringList{a, b, a.toUpper()}
                                                            << QStringList{a.toUpper(), b, a}
                                                            << QStringList{a.toUpper(), b};
}

void TestRecentFiles::sequences()
{
    QFETCH(QStringList, opened);
    QFETCH(QStringList, store);
    QFETCH(QStringList, shown);
    QStringList captions(4);
    for (const QString& path : opened)
        captions = db::recent::UpdateFileMenu(captions, path);
    QCOMPARE(db::recent::StoredRecentFiles(), store);
    captions.removeAll(QString());
    QCOMPARE(captions, shown);
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
