/*
 * Checks that the Notes search index only narrows a search and never changes which Notes it finds
 * or their order. initTestCase builds one plain project whose Notes test case folding across
 * scripts, characters such as quotes and brackets, and an empty text. indexedCopy copies that
 * project and builds the index on the copy, so a test can compare the plain scan with the indexed
 * search of the same Notes. The other tests check three things: the index follows inserts,
 * updates, deletes and row-number deletes; a stopped build or an older project leaves the schema
 * untouched; and Repair or EnsureSearchIndex rebuilds the index after a view or trigger is lost.
 */
#include "db/maintenance.h"
#include "db/search.h"
#include "db/searchindex.h"
#include "fixtures.h"
#include "platform/jet/changes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a search of the Notes finds, in its order.
QStringList found(const jet::Database& db, const QString& pattern)
{
    QStringList keys;
    // Column 1 of each found row is collected as its key; the tests compare these with the S0, S1,
    // … keys given in initTestCase.
    for (jet::Cursor rows = db::FindNotes(db, db::SearchIn::Notes, pattern); rows.next();)
        keys << rows.text(1);
    return keys;
}

QStringList tables(const jet::Database& db)
{
    // Lists every table, index, view and trigger by type and name, so comparing the list before
    // and after a call shows any schema object it added or left behind.
    return fixtures::rows(db, QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY name"));
}

} // namespace

// The search index narrows a search of the Notes and never changes what it finds.
class TestSearchIndex : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameRowsAsTheScan_data();
    void sameRowsAsTheScan();
    void keptInStep_byEveryWrite();
    void stoppedOrOlder_changesNothing();
    void repair_makesItAnew();

private:
    QString indexedCopy(const QString& name);
    QTemporaryDir dir_;
    QString plain_;
};

void TestSearchIndex::initTestCase()
{
    plain_ = fixtures::newProject(dir_.path());
    const jet::Database d = fixtures::open(plain_);
    const QStringList texts{
        QStringLiteral("The river \u212Aelvin flows"),          // the Kelvin sign folds to k
        QStringLiteral("A Glo\u017F\u017Fary of the \u017Fea"), // the long s folds to s
        QStringLiteral("\u039B\u038C\u0393\u039F\u03A3 and \u03BB\u03CC\u03B3\u03BF\u03C2"), // capital and final sigma
        QStringLiteral("STRA\u1E9EE and stra\u00DFe"),
        QStringLiteral("\U00010400\U00010401\U00010402 Deseret"),
        QStringLiteral("\u041C\u041E\u0421\u041A\u0412\u0410 in capitals"),
        QStringLiteral("He said \"stop\" & <left> 100% [x] *star*"),
        QStringLiteral("river rivers 1907"),
        QString(),
    };
    // Each Note's key is its text's position, so S0 is the Kelvin text, S1 the long-s text and S7
    // the one with "rivers".
    for (int i = 0; i < texts.size(); ++i)
        fixtures::addNote(d, QStringLiteral("H"), QStringLiteral("S%1").arg(i), texts[i]);
}

QString TestSearchIndex::indexedCopy(const QString& name)
{
    const QString path = dir_.filePath(name);
    QFile::remove(path);
    QFile::copy(plain_, path);
    // QFile::copy does not overwrite an existing file, so any old copy is removed first. The
    // result is empty if EnsureSearchIndex could not build the index, and callers check for that
    // before use.
    return db::EnsureSearchIndex(fixtures::open(path), {}) ? path : QString();
}

void TestSearchIndex::sameRowsAsTheScan_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("narrowed");
    // narrowed says whether SearchIndexQuery yields a query for the pattern; rows marked false
    // must still find the same Notes by the scan alone.
    QTest::newRow("Kelvin sign") << "*kelvin*" << 1 << true;
    QTest::newRow("long s") << "*GLOSS*" << 1 << true;
    QTest::newRow("final sigma") << "*\u03BB\u03CC\u03B3\u03BF\u03C3*" << 1 << true;
    QTest::newRow("capital sharp s") << "*stra\u00DFe*" << 1 << true;
    QTest::newRow("beyond the BMP") << "*\U00010428\U00010429\U0001042A*" << 1 << true;
    QTest::newRow("Cyrillic") << "*\u043C\u043E\u0441\u043A\u0432\u0430*" << 1 << true;
    QTest::newRow("quotes and markup") << "*\"stop\" & <left>*" << 1 << true;
    QTest::newRow("runs between wildcards") << "*riv?r*19#7*" << 1 << true;
    // The bracket opens a character list, so the pattern asks for "100% x" and finds nothing,
    // though the literal runs around it still narrow.
    QTest::newRow("a bracket starts a list") << "*100% [x]*" << 0 << true;
    // "ri" is too short for the index to narrow; the scan finds "river" in S0 and S7.
    QTest::newRow("two characters: scanned") << "*ri*" << 2 << false;
    // The literal runs on either side of the list, "ri" and "er", are each short, so no query is
    // built and both river Notes come from the scan.
    QTest::newRow("short runs around a list") << "*ri[v]er*" << 2 << false;
    QTest::newRow("in no Note") << "*glacier*" << 0 << true;
}

void TestSearchIndex::sameRowsAsTheScan()
{
    QFETCH(QString, pattern);
    QFETCH(int, count);
    QFETCH(bool, narrowed);
    // Static, so the indexed copy is built once and shared by every data row.
    static const QString indexed = indexedCopy(QStringLiteral("indexed.tdb"));
    QVERIFY(!indexed.isEmpty());
    const QStringList scanned = found(fixtures::open(plain_), pattern);
    QCOMPARE(scanned.size(), count);
    // The indexed search must give the same keys, in the same order, as the scan of the plain
    // project.
    QCOMPARE(found(fixtures::open(indexed), pattern), scanned);
    QCOMPARE(!db::SearchIndexQuery(pattern).isEmpty(), narrowed);
}

void TestSearchIndex::keptInStep_byEveryWrite()
{
    const QString path = indexedCopy(QStringLiteral("writes.tdb"));
    QVERIFY(!path.isEmpty());
    const jet::Database d = fixtures::open(path);
    fixtures::addNote(d, QStringLiteral("H"), QStringLiteral("New"), QStringLiteral("a glacier"));
    d.execute(QStringLiteral("UPDATE Notes SET TextNote = 'moraine' WHERE \"Key\" = 'S0'"));
    d.execute(QStringLiteral("DELETE FROM Notes WHERE \"Key\" = 'S7'"));
    // As Undo takes back an insert: the row goes by its number.
    jet::Cursor s1 = d.openCursor(QStringLiteral("SELECT NoteID FROM Notes WHERE \"Key\" = 'S1'"));
    QVERIFY(s1.next());
    const std::vector<qint64> ids{s1.value(0).toLongLong()};
    // The callback returns no values, so the S1 row goes by its NoteID alone, as Undo removes an
    // insert. S1 holds the long-s text, so "gloss" must then find nothing.
    jet::WriteRows(d, QStringLiteral("Notes"), ids, [](size_t) { return std::nullopt; });
    QCOMPARE(found(d, QStringLiteral("*glacier*")), QStringList{QStringLiteral("New")});
    QCOMPARE(found(d, QStringLiteral("*moraine*")), QStringList{QStringLiteral("S0")});
    // S0's Kelvin text was replaced and S7 was deleted, so neither old word may still be found
    // through the index.
    QVERIFY(found(d, QStringLiteral("*kelvin*")).isEmpty());
    QVERIFY(found(d, QStringLiteral("*rivers*")).isEmpty());
    QVERIFY(found(d, QStringLiteral("*gloss*")).isEmpty());
    // The full-text table's integrity-check command raises an error if the index no longer matches
    // its content, which ends the test with that error.
    d.execute(QStringLiteral("INSERT INTO NoteSearch (NoteSearch) VALUES ('integrity-check')"));
}

void TestSearchIndex::stoppedOrOlder_changesNothing()
{
    const QString path = dir_.filePath(QStringLiteral("stopped.tdb"));
    QFile::copy(plain_, path);
    const jet::Database d = fixtures::open(path);
    const QStringList before = tables(d);
    struct Stop {};
    // The progress callback throws the first time it is called, stopping the build midway. The
    // schema list must then equal the one taken before, so nothing half-built remains.
    QVERIFY_THROWS_EXCEPTION(Stop, db::EnsureSearchIndex(d, [](qint64, qint64) { throw Stop{}; }));
    QCOMPARE(tables(d), before);
    QVERIFY(!db::HasSearchIndex(d));
    // A search of Sub-Headings, or of a project that never searched, leaves it as it was.
    QCOMPARE(db::FindNotes(d, db::SearchIn::SubHeadings, QStringLiteral("*S1*")).next(), true);
    QCOMPARE(tables(d), before);

    const jet::Database older = fixtures::open(fixtures::olderProject(dir_.path()));
    const QStringList olderTables = tables(older);
    // An older project gets no index: EnsureSearchIndex returns false and adds no table, view or
    // trigger.
    QVERIFY(!db::EnsureSearchIndex(older, {}));
    QCOMPARE(tables(older), olderTables);
}

void TestSearchIndex::repair_makesItAnew()
{
    const QString path = indexedCopy(QStringLiteral("repaired.tdb"));
    QVERIFY(!path.isEmpty());
    // A lost trigger: the index is no longer trusted, and a repair makes it whole.
    fixtures::open(path).execute(QStringLiteral("DROP VIEW qdfSlots"));
    // Repair must report the file damaged and leave out no table, then make the index whole again,
    // as the HasSearchIndex check and the search below confirm.
    const db::maintenance::RepairReport report = db::maintenance::Repair(path);
    QVERIFY(report.damaged);
    QVERIFY(report.tablesLeftOut.isEmpty());
    const jet::Database d = fixtures::open(path);
    QVERIFY(db::HasSearchIndex(d));
    QCOMPARE(found(d, QStringLiteral("*kelvin*")), QStringList{QStringLiteral("S0")});
    // Losing this one trigger is enough for HasSearchIndex to refuse the index, and the search
    // then still finds S0 by scanning.
    d.execute(QStringLiteral("DROP TRIGGER NoteSearchUpdate"));
    QVERIFY(!db::HasSearchIndex(d));
    QCOMPARE(found(d, QStringLiteral("*kelvin*")), QStringList{QStringLiteral("S0")}); // by the scan
    QVERIFY(db::EnsureSearchIndex(d, {}));
    QCOMPARE(found(d, QStringLiteral("*kelvin*")), QStringList{QStringLiteral("S0")});
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
