/*
 * Tests the jet database layer under QtTest. Each slot builds a throwaway file or project in a
 * QTemporaryDir through the fixtures helpers, drives the jet API, and then checks either the data
 * read back or the engine error number that was raised. errorOf turns a thrown JetError into its
 * number, so one QCOMPARE checks both that a call failed and how it failed. The cases cover
 * opening paths, logging on against workgroup files and the hashes they store, recordset editing
 * and misuse, rows read when reached, transactions, a table that refuses writes, forward reading
 * by cursor or background reader, and tick scopes. Slots share no state: each one opens its own
 * database.
 */
#include "db/folders.h"
#include "db/opening.h"
#include "fixtures.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/readahead.h"
#include "platform/jet/ticks.h"
#include "platform/jet/workgroup.h"
#include "platform/jet/workspace.h"

#include <QFile>
#include <QPasswordDigestor>
#include <QTemporaryDir>
#include <QTest>

using jet::JetError;

// Runs the call and returns the engine error number it raised (0 when none).
template <typename F> int errorOf(F&& call)
{
    // Only JetError is caught; any other exception type passes on to QtTest and fails the test
    // there.
    try {
        call();
    } catch (const JetError& e) {
        return e.number();
    }
    return 0;
}

// QtTest runs each private slot as a test case. It pairs the _data slot with the slot of the same
// name without the suffix and feeds it one row at a time.
class TestJetDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void open_missingPathOrFolder_is3044WithoutCreating();
    void open_fileThatIsNoDatabase_failsWhenRead();
    void logOn_refusesWrongPasswordAndMissingWorkgroup();
    void workgroup_newFilesAreSlowToGuessOldFilesKeepTheirCount();
    void recordset_addEditDelete();
    void recordset_misuseRaisesEngineErrors();
    void table_readsARowWhenItIsLookedAt();
    void transaction_rollsBackEveryRowOnFailure();
    void deniedTable_refusesWritesWith3033();
    void forwardReads_giveEveryRowAndTheEngineErrors_data();
    void forwardReads_giveEveryRowAndTheEngineErrors();
    void readAhead_stoppedEarlyLetsGo();
    void tickScope_ticksLongStatementsAndInterruptsThem();
};

void TestJetDatabase::open_missingPathOrFolder_is3044WithoutCreating()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nowhere.tdb"));
    // Both a file that does not exist and a path naming a folder must give PathNotValid. The check
    // that follows also requires that the failed open left no file behind.
    QCOMPARE(errorOf([&] { fixtures::open(missing); }), int(jet::PathNotValid));
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(errorOf([&] { fixtures::open(dir.path()); }), int(jet::PathNotValid));
}

void TestJetDatabase::open_fileThatIsNoDatabase_failsWhenRead()
{
    QTemporaryDir dir;
    const QString path = fixtures::writeFile(dir.filePath(QStringLiteral("essay.tdb")),
                                             QByteArray("This is a letter, not a database.\n").repeated(200));
    // Opening a file that is not a database succeeds. The format error only shows up at the first
    // read, here tableNames.
    const jet::Database db = fixtures::open(path);
    QCOMPARE(errorOf([&] { db.tableNames(); }), int(jet::UnrecognizedFormat));
}

void TestJetDatabase::logOn_refusesWrongPasswordAndMissingWorkgroup()
{
    // A wrong password and an unknown account must both give the same InvalidAccount number.
    const QString workgroup = db::programFile(db::kWorkgroupFile);
    QCOMPARE(errorOf([&] { jet::Workspace::logOn(workgroup, QStringLiteral("User"), QStringLiteral("wrong")); }),
             int(jet::InvalidAccount));
    QCOMPARE(errorOf([&] { jet::Workspace::logOn(workgroup, QStringLiteral("nobody"), QStringLiteral("x")); }),
             int(jet::InvalidAccount));
    // A workgroup path that does not exist gives WorkgroupMissing, a different number from the
    // account errors.
    QCOMPARE(errorOf([&] {
                 jet::Workspace::logOn(workgroup + QStringLiteral(".gone"), QStringLiteral("User"),
                                       db::defaultPassword(QStringLiteral("User")));
             }),
             int(jet::WorkgroupMissing));
    for (const QString& account : {db::kOrdinaryAccount, db::kAdminAccount})
        QVERIFY(jet::Workspace::logOn(workgroup, account, db::defaultPassword(account)).isValid());

    // The file holds hashes, never the passwords themselves.
    QFile f(workgroup);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The raw bytes of the file are scanned for the UTF-8 text of each default password. The check
    // requires that neither appears.
    QVERIFY(!bytes.contains(db::defaultPassword(db::kOrdinaryAccount).toUtf8()));
    QVERIFY(!bytes.contains(db::defaultPassword(db::kAdminAccount).toUtf8()));
}

void TestJetDatabase::workgroup_newFilesAreSlowToGuessOldFilesKeepTheirCount()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quenda.mda"));
    // The new workgroup file is then opened as an ordinary database, through a logon to the
    // program's own workgroup, so that its Accounts table can be read and changed directly.
    jet::workgroup::create(file, {{QStringLiteral("User"), QStringLiteral("secret")}});
    {
        const jet::Database wg = jet::Workspace::logOn(db::programFile(db::kWorkgroupFile), db::kOrdinaryAccount,
                                                       db::defaultPassword(db::kOrdinaryAccount))
                                     .openDatabase(file);
        // A newly created file must record at least 600000 iterations.
        QVERIFY(fixtures::rows(wg, QStringLiteral("SELECT Iterations FROM Accounts")).value(0).toInt() >= 600000);
        // A file made with fewer rounds, as earlier versions made it, still logs on.
        const QByteArray salt("0123456789abcdef");
        // This overwrites the salt, the count and the hash with a 32-byte PBKDF2-SHA256 key made
        // in 1000 rounds. The verify after the block must therefore use the count stored in the
        // row, not the count used for new files. The block ends wg before verify reads the file.
        wg.execute(QStringLiteral("UPDATE Accounts SET Salt = ?, Iterations = 1000, Hash = ?"),
                   {salt, QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "secret", salt, 1000, 32)});
    }
    jet::workgroup::verify(file, QStringLiteral("User"), QStringLiteral("secret"));
    // Changing only the case of one letter is refused, so the password comparison keeps case.
    QCOMPARE(errorOf([&] { jet::workgroup::verify(file, QStringLiteral("User"), QStringLiteral("secreT")); }),
             int(jet::InvalidAccount));
    // The program's own file: its built-in passwords, which every copy shares, in one round.
    const QString own = db::programFile(db::kWorkgroupFile);
    const jet::Database wg =
        jet::Workspace::logOn(own, db::kOrdinaryAccount, db::defaultPassword(db::kOrdinaryAccount)).openDatabase(own);
    // DISTINCT yields the single value "1", so every account in the program's own file stores one
    // round. A wrong guess against that file is still refused.
    QCOMPARE(fixtures::rows(wg, QStringLiteral("SELECT DISTINCT Iterations FROM Accounts")), QStringList{"1"});
    QCOMPARE(errorOf([&] { jet::workgroup::verify(own, db::kOrdinaryAccount, QStringLiteral("guess")); }),
             int(jet::InvalidAccount));
}

void TestJetDatabase::recordset_addEditDelete()
{
    QTemporaryDir dir;
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));

    // The filter NoteID = 0 gives an empty set, as eof and a count of 0 confirm. addNew can still
    // be used on it.
    jet::Recordset rs = db.openTable(QStringLiteral("Notes"), QStringLiteral("NoteID = 0"));
    QVERIFY(rs.eof());
    QCOMPARE(rs.recordCount(), 0);
    rs.addNew();
    rs.setField(QStringLiteral("Slot"), QStringLiteral("Chapter \"One\" <&>"));
    rs.setField(QStringLiteral("key"), QStringLiteral("Prologue: Пролог")); // field names ignore case
    rs.update();
    // After update, lastModified holds the new row's NoteID, as the comparison that follows shows.
    // It serves as the bookmark for moveToBookmark.
    QVERIFY(rs.lastModified() > 0);
    rs.moveToBookmark(rs.lastModified());
    QCOMPARE(rs.field(QStringLiteral("NoteID")).toLongLong(), rs.lastModified());
    QCOMPARE(rs.field(QStringLiteral("Slot")).toString(), QStringLiteral("Chapter \"One\" <&>"));

    // After edit, setField is visible through field at once, before update writes it.
    rs.edit();
    rs.setField(QStringLiteral("PageReference"), QStringLiteral("pp. 3-4"));
    QCOMPARE(rs.field(QStringLiteral("PageReference")).toString(), QStringLiteral("pp. 3-4"));
    rs.update();
    // fixtures::rows joins a row's columns with '|'. The quotes and the <&> come back exactly as
    // they were stored.
    QCOMPARE(fixtures::rows(db, QStringLiteral("SELECT Slot, \"Key\", PageReference FROM Notes")),
             QStringList{QStringLiteral("Chapter \"One\" <&>|Prologue: Пролог|pp. 3-4")});

    // The ? is bound from the list. Upper-case text matches the stored key.
    jet::Recordset again =
        db.openTable(QStringLiteral("Notes"), QStringLiteral("\"Key\" = ?"), {QStringLiteral("PROLOGUE: Пролог")});
    QCOMPARE(again.recordCount(), 1); // Sub-Headings compare without regard to case
    // deleteCurrent lowers the open set's own count as well as the table's.
    again.deleteCurrent();
    QCOMPARE(again.recordCount(), 0);
    QCOMPARE(fixtures::rows(db, QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringList{QStringLiteral("0")});
}

void TestJetDatabase::recordset_misuseRaisesEngineErrors()
{
    QTemporaryDir dir;
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));
    // TitleID = 0 gives a set with no current record.
    jet::Recordset empty = db.openTable(QStringLiteral("tblThesaro"), QStringLiteral("TitleID = 0"));
    QCOMPARE(errorOf([&] { empty.moveFirst(); }), int(jet::NoCurrentRecord));
    QCOMPARE(errorOf([&] { empty.field(QStringLiteral("Title")); }), int(jet::NoCurrentRecord));
    // An unknown field name gives ItemNotFound even with no current record, so the name is checked
    // before the record.
    QCOMPARE(errorOf([&] { empty.field(QStringLiteral("NoSuchField")); }), int(jet::ItemNotFound));
    // update and setField without a prior addNew or edit both give UpdateWithoutAddNew.
    QCOMPARE(errorOf([&] { empty.update(); }), int(jet::UpdateWithoutAddNew));
    QCOMPARE(errorOf([&] { empty.setField(QStringLiteral("Title"), QStringLiteral("x")); }),
             int(jet::UpdateWithoutAddNew));
    // An unknown column gives TooFewParameters, not ItemNotFound or TableNotFound.
    QCOMPARE(errorOf([&] { db.execute(QStringLiteral("SELECT NoSuchColumn FROM Notes")); }),
             int(jet::TooFewParameters));
    QCOMPARE(errorOf([&] { db.execute(QStringLiteral("SELECT * FROM NoSuchTable")); }), int(jet::TableNotFound));
}

void TestJetDatabase::table_readsARowWhenItIsLookedAt()
{
    QTemporaryDir dir;
    const QString path = fixtures::newProject(dir.path());
    const jet::Database db = fixtures::open(path);
    // Keys are added out of order as b, a, c. The fourth argument of openTable sorts by Key, and
    // 'h' matches the stored 'H'.
    for (const char* key : {"b", "a", "c"})
        fixtures::addNote(db, QStringLiteral("H"), QString::fromLatin1(key),
                          QStringLiteral("text ") + QLatin1String(key));
    jet::Recordset rs = db.openTable(QStringLiteral("Notes"), QStringLiteral("Slot = ?"), {QStringLiteral("h")},
                                     QStringLiteral("\"Key\""));
    QCOMPARE(rs.recordCount(), 3);
    // Values written after the set was opened are what a row shows when it is reached.
    fixtures::open(path).execute(QStringLiteral("UPDATE Notes SET PageReference = 'p. 9' WHERE \"Key\" = 'b'"));
    fixtures::open(path).execute(QStringLiteral("DELETE FROM Notes WHERE \"Key\" = 'c'"));
    QCOMPARE(rs.field(QStringLiteral("Key")).toString(), QStringLiteral("a"));
    rs.moveNext();
    QCOMPARE(rs.field(QStringLiteral("PageReference")).toString(), QStringLiteral("p. 9"));
    rs.moveNext();
    QVERIFY(rs.field(QStringLiteral("Key")).isNull()); // deleted meanwhile: empty, no failure
    // Going back to the first row reads it again, giving a.
    rs.moveFirst();
    QCOMPARE(rs.field(QStringLiteral("TextNote")).toString(), QStringLiteral("text a"));
    QCOMPARE(errorOf([&] { db.openTable(QStringLiteral("NoSuchTable")); }), int(jet::TableNotFound));
}

void TestJetDatabase::transaction_rollsBackEveryRowOnFailure()
{
    QTemporaryDir dir;
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));
    fixtures::addNote(db, QStringLiteral("H"), QStringLiteral("taken"));
    // The duplicate add throws out of the lambda before commit. Destroying t without a commit then
    // rolls back "first" too, so only "taken" remains.
    const int error = errorOf([&] {
        jet::Transaction t(db);
        fixtures::addNote(db, QStringLiteral("H"), QStringLiteral("first"));
        fixtures::addNote(db, QStringLiteral("H"), QStringLiteral("TAKEN")); // duplicate: fails
        t.commit();
    });
    QCOMPARE(error, int(jet::DuplicateValue));
    QCOMPARE(fixtures::rows(db, QStringLiteral("SELECT \"Key\" FROM Notes")), QStringList{QStringLiteral("taken")});

    {
        // A committed transaction keeps its row, giving a count of 2.
        jet::Transaction t(db);
        fixtures::addNote(db, QStringLiteral("H"), QStringLiteral("kept"));
        t.commit();
    }
    QCOMPARE(fixtures::rows(db, QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringList{QStringLiteral("2")});
}

void TestJetDatabase::deniedTable_refusesWritesWith3033()
{
    QTemporaryDir dir;
    // In the older project, tblNoteTypes refuses writes. addNew and setField still succeed, and
    // the refusal comes at update.
    const jet::Database db = fixtures::open(fixtures::olderProject(dir.path()));
    jet::Recordset types = db.openTable(QStringLiteral("tblNoteTypes"));
    types.addNew();
    types.setField(QStringLiteral("NoteType"), QStringLiteral("Anecdote"));
    try {
        types.update();
        QFAIL("the write was not refused");
    } catch (const JetError& e) {
        QCOMPARE(e.number(), int(jet::NoPermission));
        // The error description must name the refused table.
        QVERIFY(e.description().contains(QLatin1String("tblNoteTypes")));
    }
    // Other tables stay writable.
    db.execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\", Note) VALUES ('H', 'k', '{\\\\rtf1 x}')"));
    QCOMPARE(fixtures::rows(db, QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringList{QStringLiteral("1")});
}

void TestJetDatabase::forwardReads_giveEveryRowAndTheEngineErrors_data()
{
    // The same walk lambda serves both paths, because its auto& parameter accepts either a Cursor
    // or a ReadAhead.
    QTest::addColumn<bool>("ahead"); // read by a second thread, or by the caller's cursor
    QTest::newRow("cursor") << false;
    QTest::newRow("read ahead") << true;
}

void TestJetDatabase::forwardReads_giveEveryRowAndTheEngineErrors()
{
    QFETCH(bool, ahead);
    QTemporaryDir dir;
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));
    {
        jet::Transaction t(db);
        // More rows than one batch of the reader, with Nulls and text of every kind.
        for (int i = 0; i < 5000; ++i)
            fixtures::addNote(db, i % 3 ? QVariant(QStringLiteral("Ελληνικά & <\"%1\">").arg(i)) : QVariant(),
                              QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0')));
        t.commit();
    }
    const QString sql = QStringLiteral("SELECT Slot, \"Key\" FROM Notes ORDER BY \"Key\"");
    QStringList seen;
    const auto walk = [&](auto& rows) {
        while (rows.next())
            seen << (rows.isNull(0) ? QStringLiteral("(null)") : rows.text(0)) + QLatin1Char('|') + rows.text(1);
    };
    if (ahead) {
        jet::ReadAhead rows(db, sql);
        walk(rows);
    } else {
        jet::Cursor rows = db.openCursor(sql);
        walk(rows);
    }
    QCOMPARE(seen.size(), 5000);
    QCOMPARE(seen[0], QStringLiteral("(null)|k00000"));
    QCOMPARE(seen[4999], QStringLiteral("Ελληνικά & <\"4999\">|k04999"));
    const QString missing = QStringLiteral("SELECT * FROM NoSuchTable");
    // On both paths the missing table must raise TableNotFound within the lambda. ReadAhead does
    // so without any call to next.
    QCOMPARE(errorOf([&] {
                 if (ahead)
                     jet::ReadAhead rows(db, missing);
                 else
                     db.openCursor(missing);
             }),
             int(jet::TableNotFound));
}

void TestJetDatabase::readAhead_stoppedEarlyLetsGo()
{
    QTemporaryDir dir;
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));
    {
        jet::Transaction t(db);
        // 20000 rows keep the reader busy well past the single row that is consumed.
        for (int i = 0; i < 20000; ++i)
            fixtures::addNote(db, QStringLiteral("H"), QStringLiteral("k%1").arg(i));
        t.commit();
    }
    {
        jet::ReadAhead rows(db, QStringLiteral("SELECT \"Key\" FROM Notes"));
        // Leaving this block destroys rows while its reader is still running. The add that follows
        // must succeed at once, so destruction has to end the reader.
        QVERIFY(rows.next()); // the reader is batches ahead, waiting for room
    }
    // Gone with its connection: the file can be written again at once.
    fixtures::addNote(db, QStringLiteral("H"), QStringLiteral("after"));
    // The count is the 20000 rows plus the one added after.
    QCOMPARE(fixtures::rows(db, QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringList{QStringLiteral("20001")});
}

void TestJetDatabase::tickScope_ticksLongStatementsAndInterruptsThem()
{
    QTemporaryDir dir;
    const jet::Database db = fixtures::open(fixtures::newProject(dir.path()));
    // The recursive count runs long enough for the engine to call the tick callback several times.
    const QString longCount = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) SELECT count(*) FROM n");
    int outerTicks = 0, innerTicks = 0;
    {
        // A callback that returns true lets the statement go on. The outer one always does.
        const jet::TickScope outer([&outerTicks] { return ++outerTicks > 0; });
        QCOMPARE(fixtures::rows(db, longCount), QStringList{QStringLiteral("300000")});
        QVERIFY(outerTicks > 0);
        const int before = outerTicks;
        {
            // The innermost scope ticks, and a tick that says stop interrupts.
            const jet::TickScope inner([&innerTicks] { return ++innerTicks < 3; });
            // The inner callback returns true on ticks 1 and 2 and false on tick 3, since 3 < 3
            // fails. The statement then throws and innerTicks stops at 3.
            QVERIFY_THROWS_EXCEPTION(jet::JetError, fixtures::rows(db, longCount));
            QCOMPARE(innerTicks, 3);
        }
        // The outer callback gained no ticks while the inner scope was active.
        QCOMPARE(outerTicks, before);
        // The connection is usable after an interruption.
        QCOMPARE(fixtures::rows(db, QStringLiteral("SELECT 1")), QStringList{QStringLiteral("1")});
    }
    const int after = outerTicks;
    // Once the outer scope has ended, no callback runs, so the count stays as it was.
    fixtures::rows(db, longCount); // no scope: nothing ticks
    QCOMPARE(outerTicks, after);
}

QTEST_GUILESS_MAIN(TestJetDatabase)
#include "tst_jetdatabase.moc"
