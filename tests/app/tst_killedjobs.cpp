// The command-line jobs killed at moments spread over their run, as a crash or a
// power cut would stop them: the project stays sound with its rows all before or all
// after, no output is left half written, and the next run leaves no stray file.

#include "childprocess.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>

namespace {

// Notes the shared project starts with; the kill moments are fractions of how long each job takes
// on these rows.
constexpr int kNotes = 3000;
// Number of lines written to the notes file that the import job reads.
constexpr int kImported = 3000;

// A file that can't be opened yields an empty array, so a missing file and an empty file compare
// alike.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Read with SQLite alone, as any other program would; a hot journal is rolled back.
struct Look {
    QString integrity;
    int notes = -1;
    QByteArray digest; // of every Notes row
};

// If the open fails, integrity stays empty, notes stays -1 and digest stays empty. If only the
// SELECT fails, notes stays -1 and digest is the hash of no data. The handle is closed in every
// case, as SQLite asks even after a failed open.
Look look(const QString& path)
{
    Look l;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        // Only the first result row is read: "ok" for a sound file, otherwise the first reported
        // problem.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK
            && sqlite3_step(q) == SQLITE_ROW)
            l.integrity = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
        QCryptographicHash h(QCryptographicHash::Sha256);
        // Ordering by NoteID makes the digest depend on the rows alone, not on where they sit in
        // the file. A compacted file with the same rows therefore gives the same digest.
        if (sqlite3_prepare_v2(db, "SELECT * FROM Notes ORDER BY NoteID", -1, &q, nullptr) == SQLITE_OK) {
            l.notes = 0;
            while (sqlite3_step(q) == SQLITE_ROW) {
                ++l.notes;
                for (int i = 0; i < sqlite3_column_count(q); ++i)
                    h.addData(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(q, i))) + '\x1f');
            }
        }
        sqlite3_finalize(q);
        l.digest = h.result();
    }
    sqlite3_close(db);
    return l;
}

} // namespace

class TestKilledJobs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killed_data();
    void killed();

private:
    // Holds the shared project for the whole test case; each data row copies it into its own
    // folder.
    QTemporaryDir made_;
    QString project_; // the project each job starts from
};

void TestKilledJobs::initTestCase()
{
    project_ = fixtures::newProject(made_.path());
    const jet::Database d = fixtures::open(project_);
    // All rows go in under one transaction, committed once at the end.
    jet::Transaction t(d);
    fixtures::addTitleRow(d, QStringLiteral("Killed"));
    // Headings cycle through 40 values. Each note's contents are one sentence with non-ASCII and
    // markup characters, repeated 20 times.
    for (int i = 0; i < kNotes; ++i)
        fixtures::addNote(d, QStringLiteral("Heading %1").arg(i % 40), QStringLiteral("Note %1 ü <&>").arg(i),
                          QStringLiteral("Sentence %1 of a note, with Ελληνικά & <markup>. ").arg(i).repeated(20));
    t.commit();
}

// Each row's tag is the job name that killed() branches on. The first argument is the command
// given to the program.
void TestKilledJobs::killed_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the folder of the project
    QTest::addColumn<QStringList>("kept");      // the files a completed run leaves
    const QString project = QStringLiteral("@/project.tdb");
    QTest::newRow("compact") << QStringList{QStringLiteral("compact"), project}
                             << QStringList{QStringLiteral("project.tdb")};
    // A completed repair also leaves the damaged file beside the repaired one.
    QTest::newRow("repair") << QStringList{QStringLiteral("repair"), project}
                            << QStringList{QStringLiteral("project.tdb"), QStringLiteral("project.tdb.damaged")};
    QTest::newRow("backup") << QStringList{QStringLiteral("backup"), project}
                            << QStringList{QStringLiteral("project.bak"), QStringLiteral("project.tdb")};
    QTest::newRow("import") << QStringList{QStringLiteral("import-notes"), project, QStringLiteral("@/expnotes.txt")}
                            << QStringList{QStringLiteral("expnotes.txt"), QStringLiteral("project.tdb")};
    QTest::newRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("essay-html"), project,
                                           QStringLiteral("@/essay.htm")}
                            << QStringList{QStringLiteral("essay.htm"), QStringLiteral("project.tdb")};
}

void TestKilledJobs::killed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, kept);
    // Taken from the data tag, not the command, so the import row is "import" here while its
    // command is "import-notes".
    const QString job = QString::fromLatin1(QTest::currentDataTag());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.tdb"));
    // Every "@" in every argument becomes this row's own folder.
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());

    // The project as each run finds it.
    QVERIFY(QFile::copy(project_, path));
    // Deleting each NoteID divisible by 3 leaves about a third of the rows gone, so compact has
    // unused space to drop.
    if (job == QLatin1String("compact"))
        fixtures::open(path).execute(QStringLiteral("DELETE FROM Notes WHERE NoteID % 3 = 0"));
    // Read after the deletion above, so it is the exact file each run of this row starts from.
    QByteArray original = bytesOf(path);
    // Only this in-memory copy is damaged: 32768 bytes from the middle are overwritten with one
    // fixed byte. The file on disk stays sound until reset() writes the damaged copy.
    if (job == QLatin1String("repair"))
        original.replace(original.size() / 2, 32768, QByteArray(32768, '\x5a'));
    // Day is i % 28 + 1 padded to two digits, e.g. i = 30 gives "2024-01-03". Contents carry a
    // comma and doubled quotes inside a quoted field.
    QByteArray notesFile = "Date_Created,Heading,Contents\n";
    for (int i = 0; i < kImported; ++i)
        notesFile += QStringLiteral("2024-01-%1,Imported %2,\"Text, \"\"quoted\"\" %2\"\n")
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i)
                         .toUtf8();
    // Read before reset() first runs, so for repair this is still the undamaged file.
    const QByteArray oldBackup = bytesOf(path); // a good backup of an earlier day
    // Removes every file, hidden ones included, before rewriting the three inputs. Each run then
    // starts from identical files, with no journal or temporary left from a killed run.
    const auto reset = [&] {
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
        fixtures::writeFile(path, original);
        fixtures::writeFile(dir.filePath(QStringLiteral("expnotes.txt")), notesFile);
        fixtures::writeFile(dir.filePath(QStringLiteral("project.bak")), oldBackup);
    };
    // Runs the job to completion; a non-zero status fails with the job's error output.
    const auto run = [&] {
        const child::Run r = child::thesaro(arguments);
        QVERIFY2(r.status == 0, qPrintable(r.err));
    };

    // The kills are spread over the job's own work, after the program started and
    // logged on, which a job on an empty project measures.
    QElapsedTimer timer;
    timer.start();
    {
        // Backup and repair run as themselves; the other jobs are timed with compact, since they
        // need inputs an empty project lacks. The whole run is taken as the fixed cost of starting
        // and logging on.
        QTemporaryDir tiny;
        fixtures::newProject(tiny.path());
        child::thesaro({arguments[0] == QLatin1String("backup") || arguments[0] == QLatin1String("repair")
                            ? arguments[0]
                            : QStringLiteral("compact"),
                        tiny.filePath(QStringLiteral("project.tdb"))});
    }
    const qint64 startup = timer.restart();
    reset();
    const Look before = look(path);
    timer.restart();
    run();
    // Floored at 10 ms so the two kill moments stay apart. E.g. a 900 ms run with 300 ms startup
    // gives 600 ms of work, with kills at 450 and 750 ms.
    const qint64 work = std::max<qint64>(timer.elapsed() - startup, 10);
    // The rows a finished job leaves; for repair, the repaired rows.
    const Look after = look(path);

    for (const double moment : {0.25, 0.75}) {
        reset();
        // Started directly rather than through child::thesaro, because the test needs the process
        // id while the job is still running.
        QProcess p;
        p.start(child::thesaroPath(), arguments);
        QVERIFY(p.waitForStarted());
        // Timed from the moment the process started. SIGKILL can't be caught, so none of the job's
        // own cleanup runs.
        QTest::qSleep(int(startup + work * moment));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        const QString at =
            QStringLiteral("killed %1 ms after the start, %2 ms into the work").arg(startup).arg(int(work * moment));

        // Opened read-write, so a hot journal left by the kill is rolled back before the checks.
        const Look now = look(path);
        // The damaged file may not pass an integrity check. So repair passes if the file is
        // byte-for-byte untouched, or if it is sound and holds exactly the repaired rows.
        if (job == QLatin1String("repair")) {
            QVERIFY2(bytesOf(path) == original || (now.integrity == QLatin1String("ok") && now.digest == after.digest),
                     qPrintable(at));
        } else {
            QVERIFY2(now.integrity == QLatin1String("ok"), qPrintable(at + QLatin1Char(' ') + now.integrity));
            // All rows from before the job or all rows from after it, never a mix.
            QVERIFY2(now.digest == before.digest || now.digest == after.digest, qPrintable(at));
        }
        if (job == QLatin1String("backup")) {
            const QString bak = dir.filePath(QStringLiteral("project.bak"));
            // The backup is either the old one untouched or a complete copy of the project as this
            // run found it.
            QVERIFY2(bytesOf(bak) == oldBackup || look(bak).digest == before.digest, qPrintable(at));
        }
        if (job == QLatin1String("export")) {
            const QByteArray essay = bytesOf(dir.filePath(QStringLiteral("essay.htm")));
            // A missing file reads as empty and passes; any file present must be whole.
            QVERIFY2(essay.isEmpty() || essay.trimmed().endsWith("</html>"), qPrintable(at));
        }

        // A fresh run after the kill must succeed and clear away whatever the killed run left.
        run();
        // The default QDir sort is by name, so each kept list is written in alphabetical order.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // Inputs written by reset() are dropped unless the row expects them, so only files the job
        // made or left are compared.
        for (const QString& given : {QStringLiteral("project.bak"), QStringLiteral("expnotes.txt")}) {
            if (!kept.contains(given))
                left.removeAll(given);
        }
        QCOMPARE(left, kept);
    }
}

QTEST_GUILESS_MAIN(TestKilledJobs)
#include "tst_killedjobs.moc"
