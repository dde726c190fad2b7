/*
 * Checks the project maintenance jobs (backup, compact and repair) in two ways: through the
 * maintenance calls, which throw MaintenanceError, and through the utilities wrappers, which turn
 * each failure into an Outcome carrying a message for the writer. Helpers in the anonymous
 * namespace build a project of linked Notes, damage a file in place, count rows on fresh
 * connections and list whatever else lies in the folder. Most tests end by checking that only the
 * project and its expected companions remain. The tests cover refusal of locked, open, unreadable,
 * read-only, empty and foreign files, backups that never replace a good copy with a bad one,
 * repair that salvages rows and keeps the damaged bytes beside the project, and repair that never
 * runs SQL stored in the file.
 */
#include "db/acceptance.h"
#include "db/maintenance.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/schema.h"
#include "db/utilities.h"
#include "fixtures.h"
#include "platform/files/workfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

namespace maintenance = db::maintenance;
using maintenance::MaintenanceError;

namespace {

// Gives the whole content, or an empty array when the file cannot be opened, so a missing file and
// an empty file compare equal here; tests use it to show a job left a file unchanged byte for
// byte.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Zero-pads to four digits so the keys sort in number order: 7 gives "Note 0007" and 299 gives
// "Note 0299", the last Note that repair_damaged looks up by name.
QString noteKey(int i) { return QStringLiteral("Note %1").arg(i, 4, 10, QLatin1Char('0')); }

// A project with a title and `count` Notes of about 1 KB, each linked to the next.
QString projectWithNotes(const QString& folder, int count, const QString& name = QStringLiteral("project.tdb"))
{
    const QString path = fixtures::newProject(folder, name);
    const jet::Database d = fixtures::open(path);
    // One transaction around every insert, so a project of 300 Notes is written in a single commit
    // instead of one per row.
    jet::Transaction t(d);
    fixtures::addTitleRow(d, QStringLiteral("Salvage me"));
    for (int i = 0; i < count; ++i) {
        // The Heading changes every ten Notes: i = 0 to 9 share "Heading 0" and i = 23 goes under
        // "Heading 2". The text repeats a 16 to 18 character sentence 50 times, which is 800
        // characters for i = 7 and 900 for i = 123.
        fixtures::addNote(d, QStringLiteral("Heading %1").arg(i / 10), noteKey(i),
                          QStringLiteral("Text of note %1. ").arg(i).repeated(50));
        // Each Link joins Note i-1 to Note i, so `count` Notes give `count` - 1 Links in one chain
        // and no Note is left unlinked.
        if (i > 0)
            fixtures::addLink(d, noteKey(i - 1), noteKey(i));
    }
    t.commit();
    return path;
}

int count(const QString& path, const char* table)
{
    // Opens a new connection for each call, so it sees only what has been committed; the table
    // name is pasted into the text and is only ever a literal from these tests. A query that gives
    // no row yields an empty value, which reads as 0.
    return fixtures::rows(fixtures::open(path), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
        .value(0)
        .toInt();
}

QStringList otherFiles(const QString& folder, const QStringList& expected)
{
    // Hidden entries are listed because the work files begin with a dot (".project.bak.part"), and
    // folders are listed too. Whatever is left once the expected names are removed is a leftover
    // journal, scratch copy or work file.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

// Statements run on a file as any SQLite program could, outside the program's engine.
void sqliteExec(const QString& path, const char* sql)
{
    // Goes through the SQLite C API directly, so the statements bypass whatever checks the
    // program's own engine applies; this is how a foreign database or a crafted schema gets built.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char* error = nullptr;
    // Any failure ends the whole test run through qFatal, with SQLite's own message, instead of
    // failing just one check.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
    sqlite3_close(db);
}

QString integrity(const QString& path)
{
    // integrity_check gives the single row "ok" for a sound file and one row per problem
    // otherwise; joining the rows with spaces lets a test compare the result against "ok".
    return fixtures::rows(fixtures::open(path), QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
}

// Gives the cause of the MaintenanceError that the job throws. A job that returns normally ends
// the run through qFatal, and an exception of any other type passes through to QTest.
MaintenanceError::Cause failureOf(const std::function<void()>& job)
{
    try {
        job();
    } catch (const MaintenanceError& e) {
        return e.cause();
    }
    qFatal("the job did not fail");
}

// Bytes written over the middle of a file, where its Notes lie.
void scribble(const QString& path)
{
    QByteArray bytes = bytesOf(path);
    // Overwrites 16384 bytes from the midpoint with one repeated filler byte. The first half,
    // which holds the SQLite header, stays intact, so the file still opens as a database but its
    // content reads as damaged.
    bytes.replace(bytes.size() / 2, 16384, QByteArray(16384, '\xA5'));
    fixtures::writeFile(path, bytes);
}

} // namespace

// Each private slot is a test. A slot ending in _data fills the table of rows for the slot of the
// same name, and QTest runs that slot once per row.
class TestMaintenance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupPath_data();
    void backupPath();
    void backup_writesBakBesideAndReplacesTheOldOne();
    void backup_ofHotJournal_isTheCommittedState();
    void backup_neverReplacesAGoodBackupWithABadCopy_data();
    void backup_neverReplacesAGoodBackupWithABadCopy();
    void compact_keepsEveryRowAndLeavesNoOtherFile();
    void jobs_refuseAProjectInUse_data();
    void jobs_refuseAProjectInUse();
    void repair_refusesAProjectAnotherProgramHasOpen();
    void droppedSavedQueries_areRefusedThenRepaired();
    void jobs_refuseWhatIsNoWritableProject_data();
    void jobs_refuseWhatIsNoWritableProject();
    void workFiles_ofAKilledRunAreRemoved_ofARunningJobKept();
    void repair_leavesASoundFileAlone();
    void repair_damaged_data();
    void repair_damaged();
    void repair_neverRunsSqlReadFromTheFile();
    void repair_ofOlderProject_keepsItsNotesReadable();
};

void TestMaintenance::backupPath_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("backup");
    QTest::newRow("project") << "/a/b/Essay.tdb"
                             << "/a/b/Essay.bak";
    QTest::newRow("upper case") << "/a/b/Essay.TDB"
                                << "/a/b/Essay.bak";
    QTest::newRow("no extension") << "/a/b/audio"
                                  << "/a/b/audio.bak";
    QTest::newRow("short name") << "/a/b/x"
                                << "/a/b/x.bak";
    QTest::newRow("other extension") << "/a/b/notes.db"
                                     << "/a/b/notes.db.bak";
    QTest::newRow("a backup itself") << "/a/b/Essay.bak"
                                     << "/a/b/Essay.bak.bak";
    QTest::newRow("relative") << "Essay.tdb"
                              << "Essay.bak";
}

void TestMaintenance::backupPath()
{
    QFETCH(QString, project);
    QFETCH(QString, backup);
    QCOMPARE(maintenance::BackupPath(project), backup);
}

void TestMaintenance::backup_writesBakBesideAndReplacesTheOldOne()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 3);
    // The project is made private to its owner before the first backup, so the backup has to carry
    // that mode over and not take the default mode for new files.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    maintenance::Backup(path);
    const QString bak = dir.filePath(QStringLiteral("project.bak"));
    QCOMPARE(count(bak, "Notes"), 3);
    QCOMPARE(QFile::permissions(bak), QFile::permissions(path)); // a private project's backup stays private

    // A Note added after the first backup makes the second backup differ from the first, so the
    // final comparison shows that the old .bak was replaced and not kept.
    fixtures::addNote(fixtures::open(path), QStringLiteral("H"), QStringLiteral("after the first backup"));
    QList<std::pair<qint64, qint64>> seen; // pages copied of all
    // The progress callback records (pages done, total pages) pairs. The last pair has to be
    // complete and have a positive total.
    maintenance::Backup(path, [&seen](qint64 done, qint64 total) { seen.append({done, total}); });
    QVERIFY(!seen.isEmpty() && seen.last().second > 0);
    QCOMPARE(seen.last().first, seen.last().second);
    QCOMPARE(fixtures::rows(fixtures::open(bak), QStringLiteral("SELECT * FROM Notes")),
             fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes")));
    // No scratch copy or journal may be left beside the project and its backup.
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.bak")}), QStringList());
}

void TestMaintenance::backup_ofHotJournal_isTheCommittedState()
{
    // A writer that crashed halfway through a large change leaves changed pages in the
    // file and their old contents in a hot journal: the state a kill leaves, copied.
    QTemporaryDir dir, crashed;
    // 300 Notes span many pages, enough for one UPDATE to change more pages than the small cache
    // below can hold.
    const QString path = projectWithNotes(dir.path(), 300);
    const QStringList committed = fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes"));
    {
        const jet::Database writer = fixtures::open(path);
        // With a cache of only 5 pages, SQLite has to write changed pages into the database file
        // before the commit, keeping their old contents in the rollback journal.
        writer.execute(QStringLiteral("PRAGMA cache_size = 5"));
        writer.execute(QStringLiteral("BEGIN"));
        writer.execute(QStringLiteral("UPDATE Notes SET TextNote = upper(TextNote) || TextNote"));
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
        // The file and its journal are copied in the middle of the transaction into a separate
        // folder, which gives the same state a killed writer leaves behind.
        QVERIFY(QFile::copy(path, crashed.filePath(QStringLiteral("project.tdb"))));
        QVERIFY(
            QFile::copy(path + QStringLiteral("-journal"), crashed.filePath(QStringLiteral("project.tdb-journal"))));
        // Rolling back restores the original file, so `committed` still describes what the copy
        // should read as.
        writer.execute(QStringLiteral("ROLLBACK"));
    }
    const QString victim = crashed.filePath(QStringLiteral("project.tdb"));
    // The copied file on its own holds uncommitted pages, so a plain byte copy of it would not be
    // the committed state.
    QVERIFY(bytesOf(victim) != bytesOf(path)); // the raw bytes are not the committed state

    // Backup has to apply the hot journal to produce the committed state. The final check also
    // shows that the copied journal no longer lies beside the copied project.
    maintenance::Backup(victim);
    const QString bak = crashed.filePath(QStringLiteral("project.bak"));
    QCOMPARE(integrity(bak), QStringLiteral("ok"));
    QCOMPARE(fixtures::rows(fixtures::open(bak), QStringLiteral("SELECT * FROM Notes")), committed);
    QCOMPARE(otherFiles(crashed.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.bak")}), QStringList());
}

void TestMaintenance::backup_neverReplacesAGoodBackupWithABadCopy_data()
{
    QTest::addColumn<QString>("damage");
    // The cause is stored as an int because a QTest data column needs a registered type; "@" in
    // the message stands for the file's path. A scribbled file is Damaged, zero bytes and plain
    // text are NotAProject, and a removed file is Missing.
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged") << "scribble" << int(MaintenanceError::Damaged) << "Backup not completed.\n@ is damaged.";
    QTest::newRow("emptied") << "empty" << int(MaintenanceError::NotAProject)
                             << "Backup not completed.\n@ is not a Thesaro ME project.";
    QTest::newRow("text") << "text" << int(MaintenanceError::NotAProject)
                          << "Backup not completed.\n@ is not a Thesaro ME project.";
    QTest::newRow("missing") << "remove" << int(MaintenanceError::Missing) << "File not found. Backup not completed.";
}

void TestMaintenance::backup_neverReplacesAGoodBackupWithABadCopy()
{
    QFETCH(QString, damage);
    QFETCH(int, cause);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 300);
    // A sound backup is made first so that every failing attempt below has a good .bak it must
    // leave alone.
    maintenance::Backup(path);
    const QString bak = maintenance::BackupPath(path);
    const QByteArray good = bytesOf(bak);
    if (damage == QLatin1String("scribble"))
        scribble(path);
    else if (damage == QLatin1String("empty"))
        fixtures::writeFile(path, {});
    else if (damage == QLatin1String("text"))
        fixtures::writeFile(path, QByteArray("Dear diary,\n").repeated(500));
    else
        QFile::remove(path);

    // The same file is tried through both APIs: the throwing call must report the expected cause,
    // and the wrapper must fail with a message that begins with the expected text.
    QCOMPARE(int(failureOf([&] { maintenance::Backup(path); })), cause);
    const db::utilities::Outcome outcome = db::utilities::Backup(path);
    QVERIFY(!outcome.ok);
    // replace() changes `message` in place, putting the real path where "@" was. startsWith is
    // used because the message may go on after the text given in the row.
    QVERIFY2(outcome.message.startsWith(message.replace(QLatin1Char('@'), path)), qPrintable(outcome.message));
    // The good backup must be unchanged byte for byte after both failed attempts.
    QCOMPARE(bytesOf(bak), good);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.bak")}), QStringList());
}

void TestMaintenance::compact_keepsEveryRowAndLeavesNoOtherFile()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 200);
    // Deleting the Notes numbered above 100 leaves free pages inside the file, so a working
    // compact must make the file smaller.
    fixtures::open(path).execute(QStringLiteral("DELETE FROM Notes WHERE NoteID > 100"));
    const qint64 before = QFileInfo(path).size();
    const QStringList notes = fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes"));
    const QStringList links = fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Links"));
    // A connection that another program keeps open goes on working afterwards.
    const jet::Database open = fixtures::open(path);

    // The connection `open`, opened above, stays open across the compact; it is used again below.
    maintenance::Compact(path);

    QVERIFY(QFileInfo(path).size() < before);
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes")), notes);
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Links")), links);
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT Title FROM tblThesaro")),
             QStringList{QStringLiteral("Salvage me")});
    // Only the project remains, so compacting left no scratch copy or journal behind, even with
    // another connection still open.
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb")}), QStringList());
    // The counter goes on where it was.
    fixtures::addNote(open, QStringLiteral("H"), QStringLiteral("new"));
    // NoteIDs up to 200 had been given before the delete. The Note added through the old
    // connection gets 201 and not 101, which shows the counter survived the compact.
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT NoteID FROM Notes WHERE \"Key\" = 'new'")),
             QStringList{QStringLiteral("201")});
}

void TestMaintenance::jobs_refuseAProjectInUse_data()
{
    // The same refusal is checked for each of the three jobs.
    QTest::addColumn<QString>("job");
    QTest::newRow("backup") << "backup";
    QTest::newRow("compact") << "compact";
    QTest::newRow("repair") << "repair";
}

void TestMaintenance::jobs_refuseAProjectInUse()
{
    QFETCH(QString, job);
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 20);
    maintenance::Backup(path);
    const QByteArray oldBackup = bytesOf(maintenance::BackupPath(path));
    const QByteArray before = bytesOf(path);

    const jet::Database other = fixtures::open(path);
    // BEGIN EXCLUSIVE makes the other connection hold an exclusive lock until COMMIT, so every job
    // below meets a project that is in use.
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    fixtures::addNote(other, QStringLiteral("H"), QStringLiteral("written while the job ran"));
    // The three wrappers share a signature, so the job named in the row picks a function pointer
    // that is called in the same way.
    const auto run = job == QLatin1String("backup")    ? db::utilities::Backup
                     : job == QLatin1String("compact") ? db::utilities::Compact
                                                       : db::utilities::Repair;
    const db::utilities::Outcome outcome = run(path, {});
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, QStringLiteral("File error. Close down Thesaro ME and try again"));
    // While the lock is held, the job must not have touched the project's bytes.
    QCOMPARE(bytesOf(path), before);
    other.execute(QStringLiteral("COMMIT"));

    // After COMMIT, the 20 Notes plus the one written under the lock give 21, so the other
    // writer's change survived the failed job.
    QCOMPARE(count(path, "Notes"), 21);
    // The backup made before the lock must also survive a refused job.
    QCOMPARE(bytesOf(maintenance::BackupPath(path)), oldBackup);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.bak")}), QStringList());
}

void TestMaintenance::repair_refusesAProjectAnotherProgramHasOpen()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 3);
    scribble(path);
    const QByteArray before = bytesOf(path);
    // Another program with the file open, holding no lock: here its standard input.
    QProcess other;
    other.setStandardInputFile(path);
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(other.waitForStarted());
    const db::utilities::Outcome outcome = db::utilities::Repair(path, {});
    // The child is ended before the checks, so it does not outlive a failing test.
    other.kill();
    other.waitForFinished();
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, QStringLiteral("File error. Close down Thesaro ME and try again"));
    QCOMPARE(bytesOf(path), before);
    // Once the child has exited, the same damaged file is repaired and reported as damaged.
    QVERIFY(maintenance::Repair(path).damaged); // once it is closed
}

void TestMaintenance::droppedSavedQueries_areRefusedThenRepaired()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 3);
    // Dropping the saved query qdfSlots leaves every table intact but makes the schema incomplete.
    fixtures::open(path).execute(QStringLiteral("DROP VIEW qdfSlots"));
    const QStringList notes =
        fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes ORDER BY NoteID"));
    // AcceptProject reads the project path from the shared program state. The state is reset
    // further down so later tests do not inherit this path.
    db::programState().setProjectPath(path);
    // A project that lacks the view is refused outright, and IsProjectDatabase says no as well.
    QCOMPARE(int(db::AcceptProject({}).outcome), int(db::Acceptance::NotAProject));
    QVERIFY(!db::IsProjectDatabase(fixtures::open(path)));
    // Repair counts the missing view as damage and rebuilds it. The query then has to give one
    // row, which it can only do if the view exists again.
    QVERIFY(maintenance::Repair(path).damaged);
    QCOMPARE(
        fixtures::rows(fixtures::open(path), QStringLiteral("SELECT count(*) FROM qdfSlots WHERE Slot IS NOT NULL"))
            .size(),
        1);
    // Every Note is kept as it was, and the repaired project is now accepted.
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT * FROM Notes ORDER BY NoteID")), notes);
    QCOMPARE(int(db::AcceptProject({}).outcome), int(db::Acceptance::Accepted));
    db::programState().reset();
    // An older project, without the plain-text copy of its Notes, lacks nothing.
    const QString older = fixtures::olderProject(dir.path());
    // The older layout lacks the plain-text copy of its Notes, yet MissingSchema finds nothing
    // missing, so repair does not count that as damage.
    QVERIFY(db::MissingSchema(fixtures::open(older)).isEmpty());
    QVERIFY(!maintenance::Repair(older).damaged);
}

void TestMaintenance::jobs_refuseWhatIsNoWritableProject_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("file");
    // Each row pairs a job with a kind of file and the exact message expected for it.
    QTest::addColumn<QString>("message"); // "@" stands for the file's path
    QTest::newRow("compact, read-only") << "compact"
                                        << "read-only"
                                        << "Compact operation not completed.\n@ is read-only, so it was not changed.";
    QTest::newRow("repair, read-only") << "repair"
                                       << "read-only"
                                       << "Repair not completed.\n@ is read-only, so it was not changed.";
    QTest::newRow("compact, zero bytes")
        << "compact"
        << "empty"
        << "Compact operation not completed.\n@ is not a Thesaro ME project. Nothing was changed.";
    QTest::newRow("repair, zero bytes") << "repair"
                                        << "empty"
                                        << "Repair not completed.\n@ is not a Thesaro ME project. Nothing was changed.";
    QTest::newRow("compact, text")
        << "compact"
        << "text"
        << "Compact operation not completed.\n@ is not a Thesaro ME project. Nothing was changed.";
    QTest::newRow("repair, text") << "repair"
                                  << "text"
                                  << "Repair not completed.\n@ is not a Thesaro ME project. Nothing was changed.";
    QTest::newRow("repair, no tables") << "repair"
                                       << "other database"
                                       << "Repair not completed.\n@ is not a Thesaro ME project. Nothing was changed.";
    QTest::newRow("compact, damaged")
        << "compact"
        << "damaged"
        << "Compact operation not completed.\n@ is damaged. Nothing was changed; use Repair Database to rebuild it.";
    QTest::newRow("compact, missing") << "compact"
                                      << "missing"
                                      << "Compact operation not completed.\nThe file @ was not found.";
    // The unreadable case reads the same for both jobs apart from the opening sentence, so its two
    // rows are built in a loop that picks the opening sentence for each job.
    for (const char* job : {"compact", "repair"})
        QTest::newRow(qPrintable(QStringLiteral("%1, unreadable").arg(QLatin1String(job))))
            << job << "unreadable"
            << (QLatin1String(job) == QLatin1String("compact") ? "Compact operation not completed."
                                                               : "Repair not completed.")
                   + QStringLiteral("\nYou may not read @: its owner has not allowed it. Nothing was changed.");
}

void TestMaintenance::jobs_refuseWhatIsNoWritableProject()
{
    QFETCH(QString, job);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.tdb"));
    if (file == QLatin1String("read-only")) {
        projectWithNotes(dir.path(), 5);
        // Readable by owner and group and writable by no one, so the jobs may read the file but
        // must not change it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    } else if (file == QLatin1String("empty")) {
        fixtures::writeFile(path, {});
    } else if (file == QLatin1String("text")) {
        fixtures::writeFile(path, QByteArray("Dear diary,\n").repeated(500));
    } else if (file == QLatin1String("other database")) {
        // A sound SQLite database with none of the project's tables.
        sqliteExec(path, "CREATE TABLE Recipes (Name TEXT); INSERT INTO Recipes VALUES ('Soup');");
    } else if (file == QLatin1String("damaged")) {
        // 300 Notes make the file large enough for the scribble to land in its data and not near
        // the header.
        projectWithNotes(dir.path(), 300);
        scribble(path);
    } else if (file == QLatin1String("unreadable")) {
        // The superuser ignores file modes, so the unreadable case cannot be set up for it and is
        // skipped.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        projectWithNotes(dir.path(), 5);
        // Write-only for its owner, so the job cannot read it at all.
        QFile::setPermissions(path, QFile::WriteOwner);
    }
    // For the unreadable row, bytesOf cannot open the file, so both reads here are empty.
    const QByteArray before = bytesOf(path);
    const db::utilities::Outcome outcome =
        job == QLatin1String("compact") ? db::utilities::Compact(path) : db::utilities::Repair(path);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, message.replace(QLatin1Char('@'), path));
    QCOMPARE(bytesOf(path), before);
    // A refused job must leave no work file in the folder either.
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb")}), QStringList());
}

void TestMaintenance::workFiles_ofAKilledRunAreRemoved_ofARunningJobKept()
{
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 3);
    // These are the names of work files that a killed backup or repair can leave behind: the
    // backup's partial copy and its journal, and the repair's copy, its journal and its read file.
    const QStringList left = {QStringLiteral(".project.bak.part"), QStringLiteral(".project.bak.part-journal"),
                              QStringLiteral(".project.tdb.repair"), QStringLiteral(".project.tdb.repair-journal"),
                              QStringLiteral(".project.tdb.repair-read")};
    // Each stale file holds 20000 bytes of text, so leftover content cannot pass for an empty
    // file.
    for (const QString& name : left)
        fixtures::writeFile(dir.filePath(name), QByteArray("left by a killed run").repeated(1000));
    // A stale name may be a second name of the project itself: only the name goes.
    QVERIFY(::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral(".project.tdb.repair-read"))).constData())
                == 0
            || QFile::remove(dir.filePath(QStringLiteral(".project.tdb.repair-read"))));
    // The project's bytes are recorded after the hard link is made. The stale name may be that
    // same file, and removing it must not change the project.
    const QByteArray project = bytesOf(path);

    maintenance::Backup(path);
    // The backup and the repair together clear the stale files, and the repair finds the project
    // sound and leaves it unchanged.
    QVERIFY(!maintenance::Repair(path).damaged);
    QCOMPARE(bytesOf(path), project);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.bak")}), QStringList());

    // A write-protected project's backup is written as the owner's own file and gets
    // the project's mode once it is complete.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    {
        // Even when the requested mode is 0440, the work file is made writable by its owner while
        // the job runs, so a write-protected project can still be backed up. The mask keeps only
        // the permission flags before comparing; the file goes away when the block ends.
        files::WorkFile part(maintenance::BackupPath(path), QStringLiteral("part"), 0440);
        QCOMPARE(QFile::permissions(part.path()) & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    // Once the backup is complete, it takes on the project's write-protected mode. The project is
    // then made writable again for what follows.
    maintenance::Backup(path);
    QCOMPARE(QFile::permissions(maintenance::BackupPath(path)), QFile::permissions(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    // The scratch file of a backup that is still running is left to it.
    const files::WorkFile running(maintenance::BackupPath(path), QStringLiteral("part"));
    // A live WorkFile for the backup's partial copy stands for a backup that is still running, so
    // a second backup fails with InUse and leaves that file where it is.
    QCOMPARE(int(failureOf([&] { maintenance::Backup(path); })), int(MaintenanceError::InUse));
    QVERIFY(QFile::exists(running.path()));
}

void TestMaintenance::repair_leavesASoundFileAlone()
{
    QTemporaryDir dir;
    // A sound project must come out of repair unchanged byte for byte, with no .damaged copy or
    // work file left beside it.
    const QString path = projectWithNotes(dir.path(), 5);
    const QByteArray before = bytesOf(path);
    QVERIFY(!maintenance::Repair(path).damaged);
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb")}), QStringList());
}

void TestMaintenance::repair_damaged_data()
{
    QTest::addColumn<QString>("damage");
    // The two rows damage the file in two ways: by losing its end, and by overwriting its middle.
    QTest::newRow("truncated") << "truncate";
    QTest::newRow("scribbled on in the middle") << "scribble";
}

void TestMaintenance::repair_damaged()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = projectWithNotes(dir.path(), 300);
    if (damage == QLatin1String("truncate"))
        fixtures::writeFile(path, bytesOf(path).left(QFileInfo(path).size() * 6 / 10));
    else
        scribble(path);
    // The damaged bytes are recorded so the .damaged copy can be checked against them exactly.
    const QByteArray bytes = bytesOf(path);

    const maintenance::RepairReport report = maintenance::Repair(path);
    QVERIFY(report.damaged);
    // The damaged file is kept beside the project under the project's name plus ".damaged", with
    // exactly the bytes it had before the repair.
    QCOMPARE(report.damagedCopy, path + QStringLiteral(".damaged"));
    QCOMPARE(bytesOf(report.damagedCopy), bytes);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.tdb.damaged")}),
             QStringList());

    const jet::Database repaired = fixtures::open(path);
    QCOMPARE(integrity(path), QStringLiteral("ok"));
    const int notes = count(path, "Notes");
    // Some Notes are lost and many are saved: more than 30 and fewer than 300. rowsSalvaged counts
    // rows from every table, so it is at least the number of Notes.
    QVERIFY2(notes > 30 && notes < 300, qPrintable(QString::number(notes)));
    QVERIFY(report.rowsSalvaged >= notes);
    QCOMPARE(fixtures::rows(repaired, QStringLiteral("SELECT Title FROM tblThesaro")),
             QStringList{QStringLiteral("Salvage me")});
    // The saved query is rebuilt, so a count over it gives one row.
    QCOMPARE(fixtures::rows(repaired, QStringLiteral("SELECT COUNT(*) FROM qdfSlots")).size(), 1); // views are back
    // "Note 0299" was written last and lies beyond the scribbled middle, so finding it shows the
    // repair reads the rows that lie past the damage.
    if (damage == QLatin1String("scribble")) // rows beyond the damage are reached from the other end
        QCOMPARE(fixtures::rows(repaired, QStringLiteral("SELECT COUNT(*) FROM Notes WHERE \"Key\" = 'Note 0299'")),
                 QStringList{QStringLiteral("1")});
    // Numbers already given are not given again.
    fixtures::addNote(repaired, QStringLiteral("H"), QStringLiteral("after repair"));
    // NoteIDs up to 300 were given before the damage, so the next Note must get a higher number
    // even though some rows were lost.
    QVERIFY(fixtures::rows(repaired, QStringLiteral("SELECT NoteID FROM Notes WHERE \"Key\" = 'after repair'"))
                .value(0)
                .toInt()
            > 300);

    // A second repair of the same damage keeps the newest damaged file only.
    fixtures::writeFile(path, bytes);
    // The damaged bytes are written back and repaired a second time. Only one .damaged file then
    // remains, so the newer damaged copy replaced the older one.
    QVERIFY(maintenance::Repair(path).damaged);
    QCOMPARE(otherFiles(dir.path(), {QStringLiteral("project.tdb"), QStringLiteral("project.tdb.damaged")}),
             QStringList());
}

void TestMaintenance::repair_neverRunsSqlReadFromTheFile()
{
    QTemporaryDir dir;
    // A second, sound project that the crafted statements would empty if they ever ran; it must
    // still hold its 3 Notes afterwards.
    const QString other = projectWithNotes(dir.path(), 3, QStringLiteral("other.tdb"));
    const QString path = projectWithNotes(dir.path(), 300);
    // A crafted project: statements hidden after a table's definition, a trigger, and
    // a table of its own.
    const QByteArray attack = QStringLiteral("ATTACH '%1' AS victim; DELETE FROM victim.Notes;").arg(other).toUtf8();
    // writable_schema lets the stored definition of table Evil carry the extra statements after
    // its CREATE TABLE text, with quotes doubled so they fit inside the SQL string. The trigger
    // Wipe would empty Notes whenever a Link is inserted, for example while Links are being copied
    // back.
    sqliteExec(
        path,
        QByteArray("CREATE TABLE Evil (a); CREATE TRIGGER Wipe AFTER INSERT ON Links BEGIN DELETE FROM Notes; END;"
                   "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE Evil (a); ")
            .append(QByteArray(attack).replace("'", "''"))
            .append("' WHERE name = 'Evil';")
            .constData());
    // The file is scribbled on so that the repair has to salvage rows and rebuild the project, and
    // not just leave it alone.
    scribble(path);

    const db::utilities::Outcome outcome = db::utilities::Repair(path);
    // The repair succeeds and names the table it left out as foreign to a project.
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QLatin1String("Left out, as no Thesaro ME project has them: the table(s) Evil.")),
             qPrintable(outcome.message));
    // other.tdb keeps its 3 Notes, so the statements hidden in Evil's definition never ran.
    QCOMPARE(count(other, "Notes"), 3);
    const jet::Database repaired = fixtures::open(path);
    // Neither the table nor any trigger is carried into the repaired file, and more than 30 Notes
    // survive.
    QVERIFY(!repaired.tableNames().contains(QStringLiteral("Evil")));
    QCOMPARE(fixtures::rows(repaired, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")),
             QStringList{QStringLiteral("0")});
    QVERIFY(count(path, "Notes") > 30);
}

void TestMaintenance::repair_ofOlderProject_keepsItsNotesReadable()
{
    QTemporaryDir dir;
    const QString path = fixtures::olderProject(dir.path());
    {
        const jet::Database d = fixtures::open(path);
        jet::Transaction t(d);
        // Notes in the older layout are inserted with rich text in Note only, since that layout
        // had no plain-text copy.
        for (int i = 0; i < 300; ++i)
            d.execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\", Note) VALUES ('H', ?, ?)"),
                      {noteKey(i), fixtures::rtf(QStringLiteral("Older note %1 ").arg(i).repeated(60))});
        t.commit();
    }
    scribble(path);
    // The damaged older project is repaired. The check that follows counts rows whose TextNote
    // differs from Note, with NULL counted as a value, and must find none.
    QVERIFY(maintenance::Repair(path).damaged);
    // Its rich text stands in for the plain text it never had, as it did before.
    QCOMPARE(
        fixtures::rows(fixtures::open(path), QStringLiteral("SELECT COUNT(*) FROM Notes WHERE TextNote IS NOT Note")),
        QStringList{QStringLiteral("0")});
    // More than 30 Notes are saved. The older project's row in sysWriteDenied is kept as well; the
    // fixture joins the two columns with "|".
    QVERIFY(count(path, "Notes") > 30);
    // Its refusals stay.
    QCOMPARE(fixtures::rows(fixtures::open(path), QStringLiteral("SELECT Account, TableName FROM sysWriteDenied")),
             QStringList{QStringLiteral("User|tblNoteTypes")});
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
