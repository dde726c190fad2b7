/*
 * Starts the built thesaro executable from the test's own directory with each argument list and
 * checks its exit status and what it writes to standard output and standard error. Help and
 * version exit with 0 and nothing on stderr, while an unknown option or two paths exit with 2 and
 * an error text.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// The program as a user starts it from a shell.
class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requests_data();
    void requests();
};

void TestCli::requests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << "Usage: thesaro" << "";
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << "Thesaro ME " THESARO_VERSION << "";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << ""
                                    << "thesaro: unknown arguments: --frobnicate";
    QTest::newRow("two paths") << QStringList{QStringLiteral("a.tdb"), QStringLiteral("b.tdb")} << 2 << ""
                               << "unknown arguments";
}

void TestCli::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/thesaro"), arguments);
    // A 20-second limit fails the row when the program does not exit.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    // An empty expected out matches any output, since every string contains the empty string.
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    // An empty expected err demands an empty stderr; otherwise stderr only has to contain the
    // text.
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
