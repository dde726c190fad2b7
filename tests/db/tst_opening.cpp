/*
 * Drives the opening and acceptance of a project through the shared db::programState(). A test
 * records the project path there, calls OpenProjectDatabase and CheckDatabase or AcceptProject,
 * then reads the outcome, stDBTitle, bLoadFailed and the connection back from that state. init
 * clears the state and the record of recent-file hook calls before each test, because both outlive
 * a single test function. The cases cover how the title is read from or written to tblThesaro,
 * refusal of files without that table, a missing file, an older project, the password taken from
 * the settings, and what reopening does to the earlier connection.
 */
#include "db/acceptance.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "fixtures.h"

#include <QTemporaryDir>
#include <QTest>

class TestOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void checkDatabase_data();
    void checkDatabase();
    void accept_readsOrWritesTheTitle_data();
    void accept_readsOrWritesTheTitle();
    void accept_newProjectWritesItsTitle();
    void accept_refusesWithoutTitleTable_data();
    void accept_refusesWithoutTitleTable();
    void accept_missingFileIs3044();
    void accept_olderProject();
    void accept_passwordComesFromSettings();
    void reopening_replacesTheConnection();

private:
    // Runs the acceptance sequence on a path; records what the recent-file hook got.
    db::Acceptance accept(const QString& path);
    // Every test's files live under this folder, which is removed with the test object.
    QTemporaryDir dir_;
    // Paths given to the recent-file hook, in call order; tests expect it to stay empty when
    // acceptance is refused or fails.
    QStringList recent_;
};

void TestOpening::init()
{
    // Without the reset, the path, bNewProject, title and connection left by one test would carry
    // into the next.
    db::programState().reset();
    recent_.clear();
}

db::Acceptance TestOpening::accept(const QString& path)
{
    // AcceptProject takes no path and works on the one recorded in programState, so the path must
    // be set first.
    db::programState().setProjectPath(path);
    return db::AcceptProject([this](const QString& p) { recent_ << p; });
}

void TestOpening::checkDatabase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("accepted");
    // The expected results show that blanks around the table name are ignored while capitals are
    // not.
    QTest::newRow("exact name") << "tblThesaro" << true;
    QTest::newRow("name with surrounding blanks") << "  tblThesaro " << true;
    QTest::newRow("name in capitals") << "TBLTHESARO" << false;
    QTest::newRow("other table only") << "tblOther" << false;
}

void TestOpening::checkDatabase()
{
    QFETCH(QString, table);
    QFETCH(bool, accepted);
    const QString path = fixtures::writeFile(dir_.filePath(QStringLiteral("plain.db")), {});
    {
        const jet::Database d = fixtures::open(path);
        d.execute(QStringLiteral("CREATE TABLE \"%1\" (x)").arg(table));
        d.execute(QStringLiteral("CREATE TABLE tblZ (x)")); // found before or after, it makes no difference
    }
    db::programState().setProjectPath(path);
    db::OpenProjectDatabase();
    QCOMPARE(db::CheckDatabase(QStringLiteral("tblThesaro")), accepted);
}

void TestOpening::accept_readsOrWritesTheTitle_data()
{
    QTest::addColumn<QVariantList>("titleRows"); // rows before opening; an invalid QVariant marks a deleted row
    QTest::addColumn<QString>("title");          // "<path>" stands for the file's path
    // The counts show how many rows each opening adds: a valid title adds none; no row gives one
    // on the first opening only; an empty or null row 1 gains a row on each opening, 1 + 2 = 3;
    // after the deletion both openings add one, giving 2.
    QTest::addColumn<int>("rowsAfterTwoOpenings");
    QTest::newRow("title in row 1") << QVariantList{QStringLiteral("My \"Essay\" <&> Ελληνικά")}
                                    << "My \"Essay\" <&> Ελληνικά" << 1;
    QTest::newRow("no row yet") << QVariantList{} << "<path>" << 1;
    QTest::newRow("row 1 empty") << QVariantList{QString(QLatin1String(""))} << "<path>" << 3;
    QTest::newRow("row 1 null") << QVariantList{QVariant(QMetaType(QMetaType::QString))} << "<path>" << 3;
    QTest::newRow("row 1 deleted") << QVariantList{QVariant()} << "<path>" << 2;
}

void TestOpening::accept_readsOrWritesTheTitle()
{
    QFETCH(QVariantList, titleRows);
    QFETCH(QString, title);
    QFETCH(int, rowsAfterTwoOpenings);
    const QString path = fixtures::newProject(dir_.path(), QStringLiteral("Ünïcödé 'project'.tdb"));
    {
        const jet::Database d = fixtures::open(path);
        fixtures::addNote(d, QStringLiteral("Quotes \"here\" & <there>"), QStringLiteral("Πρόλογος"));
        for (const QVariant& row : titleRows) {
            // An invalid entry still adds a row, titled gone, then empties tblThesaro, so the
            // table has held a row but holds none now.
            fixtures::addTitleRow(d, row.isValid() ? row : QVariant(QStringLiteral("gone")));
            if (!row.isValid())
                d.execute(QStringLiteral("DELETE FROM tblThesaro"));
        }
    }
    // Every case without a usable title expects the file's full path as the title.
    const QString expected = title == QLatin1String("<path>") ? path : title;
    // Opening twice checks that a second acceptance gives the same title, leaves bLoadFailed clear
    // and calls the recent-file hook again.
    for (int opening = 0; opening < 2; ++opening) {
        QCOMPARE(accept(path).outcome, db::Acceptance::Accepted);
        QCOMPARE(db::programState().stDBTitle, expected);
        QVERIFY(!db::programState().bLoadFailed);
    }
    QCOMPARE(recent_, (QStringList{path, path}));
    QCOMPARE(fixtures::rows(db::programState().dbProject, QStringLiteral("SELECT COUNT(*) FROM tblThesaro")),
             QStringList{QString::number(rowsAfterTwoOpenings)});
}

void TestOpening::accept_newProjectWritesItsTitle()
{
    const QString path = fixtures::newProject(dir_.path());
    db::ProgramState& s = db::programState();
    s.setProjectPath(path); // the new-project dialog records the path first
    // With bNewProject set, the title already in stDBTitle is the one expected in row 1, with
    // TitleID 1.
    s.bNewProject = true;
    s.stDBTitle = QStringLiteral("On \"Rivers\" & <Lakes>");
    QCOMPARE(accept(path).outcome, db::Acceptance::Accepted);
    QCOMPARE(fixtures::rows(s.dbProject, QStringLiteral("SELECT TitleID, Title FROM tblThesaro")),
             QStringList{QStringLiteral("1|On \"Rivers\" & <Lakes>")});
}

void TestOpening::accept_refusesWithoutTitleTable_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: an SQLite file with other tables only
    QTest::newRow("database without title table") << QByteArray();
    QTest::newRow("text file") << QByteArray("Dear reader,\nthis is not a project.\n").repeated(100);
    // Neither repeated text nor bytes of one value form a database, yet both must be refused
    // exactly as an SQLite file lacking tblThesaro is.
    QTest::newRow("binary junk") << QByteArray(4096, '\x7f');
}

void TestOpening::accept_refusesWithoutTitleTable()
{
    QFETCH(QByteArray, content);
    const QString path = fixtures::writeFile(dir_.filePath(QStringLiteral("other.tdb")), content);
    if (content.isEmpty())
        fixtures::open(path).execute(QStringLiteral("CREATE TABLE Notes (x)"));
    // A new project with a title is set up here, yet the file must still be refused, and the last
    // check shows no tblThesaro was created in it.
    db::programState().bNewProject = true;
    db::programState().stDBTitle = QStringLiteral("New");
    QCOMPARE(accept(path).outcome, db::Acceptance::NotAProject);
    QVERIFY(db::programState().bLoadFailed);
    QVERIFY(recent_.isEmpty());
    if (content.isEmpty())
        QCOMPARE(fixtures::open(path).tableNames(), QStringList{QStringLiteral("Notes")});
}

void TestOpening::accept_missingFileIs3044()
{
    // The file never exists, so the failure must carry jet::PathNotValid, set bLoadFailed and
    // never reach the hook.
    const db::Acceptance result = accept(dir_.filePath(QStringLiteral("moved away.tdb")));
    QCOMPARE(result.outcome, db::Acceptance::Failed);
    QCOMPARE(result.error->number(), int(jet::PathNotValid));
    QVERIFY(db::programState().bLoadFailed);
    QVERIFY(recent_.isEmpty());
}

void TestOpening::accept_olderProject()
{
    const QString path = fixtures::olderProject(dir_.path());
    fixtures::addTitleRow(fixtures::open(path), QStringLiteral("Old essay"));
    QCOMPARE(accept(path).outcome, db::Acceptance::Accepted);
    QCOMPARE(db::programState().stDBTitle, QStringLiteral("Old essay"));
}

void TestOpening::accept_passwordComesFromSettings()
{
    const QString path = fixtures::newProject(dir_.path());
    // The wrong password is removed right after the first attempt, before any QCOMPARE can end the
    // test, so it cannot reach later tests and the second acceptance runs without it.
    db::programSettings()->setValue(QStringLiteral("Workgroup/UserPassword"), QStringLiteral("not the password"));
    const db::Acceptance refused = accept(path);
    db::programSettings()->remove(QStringLiteral("Workgroup/UserPassword"));
    QCOMPARE(refused.outcome, db::Acceptance::Failed);
    QCOMPARE(refused.error->number(), int(jet::InvalidAccount));
    QCOMPARE(accept(path).outcome, db::Acceptance::Accepted);
}

void TestOpening::reopening_replacesTheConnection()
{
    const QString path = fixtures::newProject(dir_.path());
    QCOMPARE(accept(path).outcome, db::Acceptance::Accepted);
    // Keeps the handle from the first acceptance; a Note added through the reopened connection
    // must be counted through this one, so both reach the same file.
    const jet::Database first = db::programState().dbProject;
    db::OpenProjectDatabase();
    fixtures::addNote(db::programState().dbProject, QStringLiteral("H"), QStringLiteral("k"));
    QCOMPARE(fixtures::rows(first, QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringList{QStringLiteral("1")});
    // stDBFile holds only the file name, and stDBFolder holds the folder ending in a slash.
    QCOMPARE(db::programState().stDBFile, QStringLiteral("project.tdb"));
    QVERIFY(db::programState().stDBFolder.endsWith(QLatin1Char('/')));
}

QTEST_GUILESS_MAIN(TestOpening)
#include "tst_opening.moc"
