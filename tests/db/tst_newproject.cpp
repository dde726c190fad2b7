/*
 * Tests the new-project routines of db: the case-insensitive check for an existing file, the list
 * of refused titles, CreateProject and CopyTemplate. Every file is made inside a QTemporaryDir, so
 * nothing outlives the test. CreateProject is expected to write title row 1 and a Notes table. It
 * must refuse a name that differs from an existing file only in case with FileError number 58,
 * leaving that file's bytes as they were. A refused title must throw std::invalid_argument before
 * any file appears.
 */
#include "db/fileerror.h"
#include "db/newproject.h"
#include "fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestNewProject : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void existingFile_isFoundInAnyCase();
    void refusedTitles_data();
    void refusedTitles();
    void createProject_writesItsTitleRow();
    void createProject_refusesAnExistingFileAndLeavesIt();
    void copyTemplate_intoMissingFolder_is76();
};

// Only Essay.tdb exists, yet the destination and name ask for ESSAY.tdb, so a true result shows
// the match ignores case; Essay2.tdb shares the prefix but has no file, so it must be false.
void TestNewProject::existingFile_isFoundInAnyCase()
{
    QTemporaryDir dir;
    fixtures::writeFile(dir.filePath(QStringLiteral("Essay.tdb")), "x");
    QString destination = dir.filePath(QStringLiteral("ESSAY.tdb"));
    QString name = QStringLiteral("ESSAY.tdb");
    QVERIFY(db::ThesaroFileExists(destination, name));
    destination = dir.filePath(QStringLiteral("Essay2.tdb"));
    name = QStringLiteral("Essay2.tdb");
    QVERIFY(!db::ThesaroFileExists(destination, name));
}

void TestNewProject::refusedTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    // Refusal is exact and case-sensitive: "Thesaro" and "Quick Start" are refused but "thesaro"
    // and "quick start" are not, and a single blank does not count as empty.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("Thesaro") << "Thesaro" << true;
    QTest::newRow("newquenda") << "newquenda" << true;
    QTest::newRow("Quick Start") << "Quick Start" << true;
    QTest::newRow("quick start") << "quick start" << false;
    QTest::newRow("thesaro") << "thesaro" << false;
    QTest::newRow("a blank") << " " << false;
    QTest::newRow("a real title") << "Rivers of \"Europe\" & <Asia>" << false;
}

void TestNewProject::refusedTitles()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    QCOMPARE(db::IsRefusedTitle(title), refused);
}

void TestNewProject::createProject_writesItsTitleRow()
{
    QTemporaryDir dir;
    // A non-ASCII file name and a title with quotes, ampersand and angle brackets must reach the
    // database unchanged as row 1.
    const QString path = dir.filePath(QStringLiteral("Ünïcödé essay.tdb"));
    db::CreateProject(path, QStringLiteral("Rivers of \"Europe\" & <Asia>"));
    const jet::Database d = fixtures::open(path);
    QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT TitleID, Title FROM tblThesaro")),
             QStringList{QStringLiteral("1|Rivers of \"Europe\" & <Asia>")});
    QVERIFY(d.tableNames().contains(QStringLiteral("Notes")));
}

void TestNewProject::createProject_refusesAnExistingFileAndLeavesIt()
{
    QTemporaryDir dir;
    // Known bytes are written so the final read can prove the refused call left this file as it
    // was.
    const QString existing = fixtures::writeFile(dir.filePath(QStringLiteral("Essay.tdb")), "my only copy");
    int error = 0;
    try {
        // This name differs from Essay.tdb only in letter case, including the extension; the
        // expected error number is 58.
        db::CreateProject(dir.filePath(QStringLiteral("essay.TDB")), QStringLiteral("T"));
    } catch (const db::FileError& e) {
        error = e.number();
    }
    QCOMPARE(error, 58);
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("my only copy"));

    // The refused title must throw before anything is written, so b.tdb must not exist afterwards.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             db::CreateProject(dir.filePath(QStringLiteral("b.tdb")), QStringLiteral("Quick Start")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b.tdb"))));
}

void TestNewProject::copyTemplate_intoMissingFolder_is76()
{
    QTemporaryDir dir;
    int error = 0;
    try {
        // The parent folder is never made, so the copy must fail with FileError number 76 and not
        // create the folder.
        db::CopyTemplate(dir.filePath(QStringLiteral("no such folder/a.tdb")));
    } catch (const db::FileError& e) {
        error = e.number();
    }
    QCOMPARE(error, 76);
}

QTEST_GUILESS_MAIN(TestNewProject)
#include "tst_newproject.moc"
