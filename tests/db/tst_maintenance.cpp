#include "db/fileerror.h"
#include "db/maintenance.h"
#include "db/utilitymessages.h"
#include "fixtures.h"
#include "platform/jet/jeterror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace maintenance = db::maintenance;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project with a title and `count` Notes of about 1 KB, each linked to the next.
QString projectWithNotes(const QString& folder, int count)
{
    const QString path = fixtures::newProject(folder);
    const jet::Database d = fixtures::open(path);
    jet::Transaction t(d);
    fixtures::addTitleRow(d, QStringLiteral("Salvage me"));
    for (int i = 0; i < count; ++i) {
        fixtures::addNote(d, QStringLiteral("Heading %1").arg(i / 10), QStringLiteral("Note %1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("Text of note %1. ").arg(i).repeated(50));
        if (i > 0)
            fixtures::addLink(d, QStringLiteral("Note %1").arg(i - 1, 4, 10, QLatin1Char('0')),
                              QStringLiteral("Note %1").arg(i, 4, 10, QLatin1Char('0')));
    }
    t.commit();
    return path;
}

int count(const QString& path, const char* table)
{
    return fixtures::rows(fixtures::open(path), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
        .value(0)
        .toInt();
}

QStringList otherFiles(const QString& folder, const QStringList& expected)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backup_writesBakBesideAndReplacesTheOldOne();
    void backup_ofMissingFile_is53();
    void compact_keepsEveryRowAndLeavesNoOtherFile();
    void compact_thatFails_leavesOriginalUntouched();
    void compact_ofFileInUse_saysCloseDown();
    void repair_leavesASoundFileAlone();
    void repair_damaged_data();
    void repair_damaged();
    void repair_ofUnreadableFile_leavesItUntouched();
};

void TestMaintenance::backup_writesBakBesideAndReplacesTheOldOne()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 3);
    maintenance::Backup(path);
    const QString bak = dir.filePath(QStringLiteral("project.bak"));
    QCOMPARE(maintenance::BackupPath(path), bak);
    QCOMPARE(bytesOf(bak), bytesOf(path));

    fixtures::addNote(fixtures::open(path), QStringLiteral("H"), QStringLiteral("after the first backup"));
    maintenance::Backup(path);
    QCOMPARE(bytesOf(bak), bytesOf(path));
    QCOMPARE(count(bak, "Notes"), 4);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.bak")}), QStringList());
}

void TestMaintenance::backup_ofMissingFile_is53()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.tdb"));
    int error = 0;
    try {
        maintenance::Backup(missing);
    } catch (const db::FileError& e) {
        error = e.number();
    }
    QCOMPARE(error, 53);
    QCOMPARE(db::messages::BackupFailed(error, missing), QStringLiteral("File not found. Backup not completed."));
    QVERIFY(db::messages::BackupFailed(61, missing).endsWith(dir.filePath(QStringLiteral("gone.bak is in the Thesaro ME folder."))));
}

void TestMaintenance::compact_keepsEveryRowAndLeavesNoOtherFile()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 200);
    fixtures::open(path).execute(QStringLiteral("DELETE FROM Notes WHERE NoteID > 100"));
    const qint64 before = QFileInfo(path).size();
    const QStringList notes = fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes"));
    const QStringList links = fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Links"));

    maintenance::Compact(path);

    QVERIFY(QFileInfo(path).size() < before);
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes")), notes);
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Links")), links);
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT Title FROM tblThesaro")),
             QStringList{QStringLiteral("Salvage me")});
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb")}), QStringList());
    // The counter goes on where it was.
    fixtures::addNote(fixtures::open(path), QStringLiteral("H"), QStringLiteral("new"));
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT NoteID FROM Notes WHERE \"Key\" = 'new'")),
             QStringList{QStringLiteral("201")});
}

void TestMaintenance::compact_thatFails_leavesOriginalUntouched()
{
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.filePath(QStringLiteral("letter.tdb")),
                                             QByteArray("not a database at all\n").repeated(300));
    const QByteArray before = bytesOf(path);
    int error = 0;
    try {
        maintenance::Compact(path);
    } catch (const jet::JetError& e) {
        error = e.number();
    }
    QVERIFY(error != 0);
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("letter.tdb")}), QStringList());
    QVERIFY(db::messages::CompactFailed(error).startsWith(QLatin1String("File or Disk Error. Compact operation not completed.")));
}

void TestMaintenance::compact_ofFileInUse_saysCloseDown()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 2);
    const jet::Database holder = fixtures::open(path);
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    int error = 0;
    try {
        maintenance::Compact(path);
    } catch (const jet::JetError& e) {
        error = e.number();
    }
    holder.execute(QStringLiteral("ROLLBACK"));
    QCOMPARE(db::messages::CompactFailed(error), QStringLiteral("File error. Close down Thesaro ME and try again"));
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb")}), QStringList());
    QCOMPARE(count(path, "Notes"), 2);
}

void TestMaintenance::repair_leavesASoundFileAlone()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 5);
    const QByteArray before = bytesOf(path);
    QVERIFY(!maintenance::Repair(path).damaged);
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb")}), QStringList());
}

void TestMaintenance::repair_damaged_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncate";
    QTest::newRow("scribbled on in the middle") << "scribble";
}

void TestMaintenance::repair_damaged()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 300);
    QByteArray bytes = bytesOf(path);
    if (damage == QLatin1String("truncate"))
        bytes.truncate(bytes.size() * 6 / 10);
    else
        bytes.replace(bytes.size() / 2, 16384, QByteArray(16384, '\xA5'));
    fixtures::writeFile(path, bytes);

    const maintenance::RepairReport report = maintenance::Repair(path);
    QVERIFY(report.damaged);
    QCOMPARE(report.damagedCopy, path + QStringLiteral(".damaged"));
    QCOMPARE(bytesOf(report.damagedCopy), bytes);

    const jet::Database repaired = fixtures::open(path);
    QCOMPARE(fixtures::rows(repaired, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    const int notes = count(path, "Notes");
    QVERIFY2(notes > 30 && notes < 300, qPrintable(QString::number(notes)));
    QVERIFY(report.rowsSalvaged >= notes);
    QCOMPARE(fixtures::rows(repaired, QStringLiteral("SELECT Title FROM tblThesaro")), QStringList{QStringLiteral("Salvage me")});
    QCOMPARE(fixtures::rows(repaired, QStringLiteral("SELECT COUNT(*) FROM qdfSlots")).size(), 1); // views are back
    if (damage == QLatin1String("scribble")) // rows beyond the damage are reached from the other end
        QCOMPARE(fixtures::rows(repaired, QStringLiteral("SELECT COUNT(*) FROM Notes WHERE \"Key\" = 'Note 0299'")),
                 QStringList{QStringLiteral("1")});
    // Numbers already given are not given again.
    fixtures::addNote(repaired, QStringLiteral("H"), QStringLiteral("after repair"));
    QVERIFY(fixtures::rows(repaired, QStringLiteral("SELECT NoteID FROM Notes WHERE \"Key\" = 'after repair'")).value(0).toInt() > 300);
}

void TestMaintenance::repair_ofUnreadableFile_leavesItUntouched()
{
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.filePath(QStringLiteral("noise.tdb")), QByteArray(50000, '\x3c'));
    QVERIFY_THROWS_EXCEPTION(jet::JetError, maintenance::Repair(path));
    QCOMPARE(bytesOf(path), QByteArray(50000, '\x3c'));
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("noise.tdb")}), QStringList());
}

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
