/*
 * Checks the schema a new project starts with. It covers the fields of each table in order, the
 * rows and order of the qdf views, counters that skip past deleted numbers, and the inserts the
 * tables refuse with their jet error numbers. It also checks the lists filled at creation. init
 * makes a fresh project before every test, so each test works on its own file with no rows but the
 * starter lists. The last test reads the closed file with the sqlite3 command-line tool, checking
 * that the tables and views read the same outside the program.
 */
#include "childprocess.h"
#include "fixtures.h"
#include "platform/jet/jeterror.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void tables_haveTheirFieldsInOrder();
    void views_returnTheirRowsInOrder();
    void counters_neverReuseANumber();
    void refusals_data();
    void refusals();
    void headingOnlyRows_mayBeMany();
    void starterLists_areFilled();
    void sqlite3Tool_readsTablesAndViews();

private:
    QTemporaryDir dir_;
    QString path_;
    jet::Database db_;
};

void TestTemplate::init()
{
    // Closes the previous test's project before db_ is given the newly created one.
    db_.close();
    path_ = fixtures::newProject(dir_.path());
    db_ = fixtures::open(path_);
}

void TestTemplate::tables_haveTheirFieldsInOrder()
{
    const auto fields = [&](const char* table) {
        return db_.fieldNames(QString::fromLatin1(table)).join(QLatin1Char(','));
    };
    // Compared as one comma-joined string, so any field moved, renamed, added or missing fails the
    // comparison at once.
    QCOMPARE(fields("Notes"),
             QStringLiteral("NoteID,Date,SourceShortName,Slot,Key,PageReference,NoteType,Footnote,Note,TextNote"));
    QCOMPARE(fields("Links"), QStringLiteral("KeyFrom,KeyTo"));
    QCOMPARE(fields("tblSources"),
             QStringLiteral("SourceID,SourceShortName,SourceType,Author,Editor,Compiler,Translator,ArticleTitle,"
                            "SourceTitle,Volumes,PlacePublished,Publisher,YearPublished,ISBN"));
    QCOMPARE(fields("tblSourceTypes"), QStringLiteral("SourceType"));
    QCOMPARE(fields("tblNoteTypes"), QStringLiteral("NoteType"));
    QCOMPARE(fields("tblThesaro"), QStringLiteral("TitleID,Title"));
}

void TestTemplate::views_returnTheirRowsInOrder()
{
    fixtures::addNote(db_, QStringLiteral("Introduction"), QStringLiteral("background"), QStringLiteral("Why now."));
    // The fourth argument marks this Note as a footnote; the essay view later shows it as Yes in
    // FNote.
    fixtures::addNote(db_, QStringLiteral("Body"), QStringLiteral("b-two"), QStringLiteral("Second."), true);
    fixtures::addNote(db_, QStringLiteral("body"), QStringLiteral("B-one")); // Heading differing only in case
    fixtures::addNote(db_, QStringLiteral("Conclusion"), QVariant());        // Heading-only row
    fixtures::addNote(db_, QStringLiteral("Introduction"), QVariant());      // …of a Heading with Sub-Headings
    fixtures::addNote(db_, QStringLiteral("Introduction"), QStringLiteral("Aim"));
    fixtures::addLink(db_, QStringLiteral("Aim"), QStringLiteral("background"));
    fixtures::addLink(db_, QStringLiteral("B-one"), QStringLiteral("Aim")); // stored in both directions
    fixtures::addLink(db_, QStringLiteral("Aim"), QStringLiteral("B-one"));
    fixtures::addLink(db_, QVariant(), QStringLiteral("Aim")); // a Link with a Null end
    db_.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Zinn'), ('adams'), ('Brown')"));

    // Three Headings remain: Body and body count as one, and the Heading-only Conclusion is still
    // listed.
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT * FROM qdfSlots")).size(), 3);
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT * FROM qdfSlots")).mid(1),
             (QStringList{QStringLiteral("Conclusion"), QStringLiteral("Introduction")}));
    // Which case the merged Heading keeps is left open, so it is lowered before comparing.
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT * FROM qdfSlots")).first().toLower(), QStringLiteral("body"));
    // Heading-only rows have no Sub-Heading, so only the four keyed Notes appear.
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT * FROM qdfKeys")),
             (QStringList{QStringLiteral("Aim"), QStringLiteral("B-one"), QStringLiteral("b-two"),
                          QStringLiteral("background")}));
    // Every Link appears once in each direction, even the pair stored both ways, and a Null end
    // shows as <null>. The four stored Links therefore give six rows.
    QCOMPARE(
        fixtures::rows(db_, QStringLiteral("SELECT * FROM qdfLinks")),
        (QStringList{QStringLiteral("<null>|Aim"), QStringLiteral("Aim|<null>"), QStringLiteral("Aim|B-one"),
                     QStringLiteral("Aim|background"), QStringLiteral("B-one|Aim"), QStringLiteral("background|Aim")}));
    // Short names sort regardless of case: adams before Brown before Zinn.
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT * FROM qdfSources")),
             (QStringList{QStringLiteral("adams"), QStringLiteral("Brown"), QStringLiteral("Zinn")}));

    jet::Recordset notes = db_.openRecordset(QStringLiteral("SELECT * FROM qdfNotes"));
    QCOMPARE(notes.fieldNames(), db_.fieldNames(QStringLiteral("Notes")));
    // All six Notes rows come back, Heading-only ones included, with the same fields as the Notes
    // table.
    QCOMPARE(notes.recordCount(), 6);

    jet::Recordset essay = db_.openRecordset(QStringLiteral("SELECT * FROM qdfPrintEssay"));
    QCOMPARE(essay.fieldNames(),
             (QStringList{QStringLiteral("Slot"), QStringLiteral("Key"), QStringLiteral("SourceShortName"),
                          QStringLiteral("PageReference"), QStringLiteral("NoteType"), QStringLiteral("FNote"),
                          QStringLiteral("TextNote")}));
    QStringList outline;
    for (; !essay.eof(); essay.moveNext())
        outline << essay[QStringLiteral("Slot")].toString().toLower() + QLatin1Char('/')
                       + essay[QStringLiteral("Key")].toString() + QLatin1Char('/')
                       + essay[QStringLiteral("FNote")].toString();
    // Introduction's Heading-only row is absent because that Heading has Sub-Headings, while
    // Conclusion's row stays with an empty Key. The footnote Note shows Yes in FNote, the others
    // nothing.
    QCOMPARE(outline, (QStringList{QStringLiteral("body/B-one/"), QStringLiteral("body/b-two/Yes"),
                                   QStringLiteral("conclusion//"), QStringLiteral("introduction/Aim/"),
                                   QStringLiteral("introduction/background/")}));
}

void TestTemplate::counters_neverReuseANumber()
{
    fixtures::addTitleRow(db_, QStringLiteral("First"));
    db_.execute(QStringLiteral("DELETE FROM tblThesaro"));
    fixtures::addTitleRow(db_, QStringLiteral("Second"));
    // The new row gets TitleID 2, not 1, although the table was emptied; NoteID behaves the same
    // below.
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT TitleID FROM tblThesaro")), QStringList{QStringLiteral("2")});

    fixtures::addNote(db_, QStringLiteral("H"), QStringLiteral("a"));
    db_.execute(QStringLiteral("DELETE FROM Notes"));
    fixtures::addNote(db_, QStringLiteral("H"), QStringLiteral("a"));
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT NoteID FROM Notes")), QStringList{QStringLiteral("2")});
}

void TestTemplate::refusals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("error");
    // error is the jet error number the statement must raise against the rows refusals adds first;
    // 0 means it must succeed.
    QTest::newRow("Sub-Heading used twice, other case")
        << "INSERT INTO Notes (Slot, \"Key\") VALUES ('Other', 'THE KEY')" << int(jet::DuplicateValue);
    QTest::newRow("zero-length Heading") << "INSERT INTO Notes (Slot, \"Key\") VALUES ('', 'k2')"
                                         << int(jet::ZeroLengthString);
    QTest::newRow("zero-length Sub-Heading")
        << "INSERT INTO Notes (Slot, \"Key\") VALUES ('H', '')" << int(jet::ZeroLengthString);
    QTest::newRow("zero-length Link start") << "INSERT INTO Links VALUES ('', 'x')" << int(jet::ZeroLengthString);
    QTest::newRow("zero-length Link end") << "INSERT INTO Links VALUES ('x', '')" << int(jet::ZeroLengthString);
    QTest::newRow("Link stored twice, other case")
        << "INSERT INTO Links VALUES ('the key', 'OTHER')" << int(jet::DuplicateValue);
    QTest::newRow("source short name twice")
        << "INSERT INTO tblSources (SourceShortName) VALUES ('smith')" << int(jet::DuplicateValue);
    QTest::newRow("source without short name")
        << "INSERT INTO tblSources (Author) VALUES ('Anon')" << int(jet::FieldRequired);
    // Other to The Key is accepted, so uniqueness holds per direction, not per pair of keys.
    QTest::newRow("the Link turned round is a new Link") << "INSERT INTO Links VALUES ('other', 'the key')" << 0;
}

void TestTemplate::refusals()
{
    QFETCH(QString, sql);
    QFETCH(int, error);
    fixtures::addNote(db_, QStringLiteral("H"), QStringLiteral("The Key"));
    fixtures::addNote(db_, QStringLiteral("H"), QStringLiteral("Other"));
    fixtures::addLink(db_, QStringLiteral("The Key"), QStringLiteral("Other"));
    db_.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName) VALUES ('Smith')"));
    // Stays 0 when execute succeeds; any exception other than JetError is not caught and fails the
    // test.
    int raised = 0;
    try {
        db_.execute(sql);
    } catch (const jet::JetError& e) {
        raised = e.number();
    }
    QCOMPARE(raised, error);
}

void TestTemplate::headingOnlyRows_mayBeMany()
{
    for (int i = 0; i < 3; ++i)
        fixtures::addNote(db_, QStringLiteral("Heading %1").arg(i), QVariant());
    // A second Heading-only row under Heading 0 is accepted, so Null keys are outside the
    // uniqueness that refusals checks.
    fixtures::addNote(db_, QStringLiteral("Heading 0"), QVariant());
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT COUNT(*) FROM Notes WHERE \"Key\" IS NULL")),
             QStringList{QStringLiteral("4")});
    // With only Heading-only rows, qdfKeys has nothing to list.
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT * FROM qdfKeys")), QStringList());
}

void TestTemplate::starterLists_areFilled()
{
    QVERIFY(fixtures::rows(db_, QStringLiteral("SELECT * FROM tblSourceTypes")).contains(QStringLiteral("Book")));
    QVERIFY(fixtures::rows(db_, QStringLiteral("SELECT * FROM tblSourceTypes")).contains(QStringLiteral("Web page")));
    QVERIFY(fixtures::rows(db_, QStringLiteral("SELECT * FROM tblNoteTypes")).contains(QStringLiteral("Quotation")));
    QVERIFY(fixtures::rows(db_, QStringLiteral("SELECT * FROM tblNoteTypes")).contains(QStringLiteral("Paraphrase")));
    // tblThesaro starts empty, unlike the two type lists checked above.
    QCOMPARE(fixtures::rows(db_, QStringLiteral("SELECT COUNT(*) FROM tblThesaro")), QStringList{QStringLiteral("0")});
}

void TestTemplate::sqlite3Tool_readsTablesAndViews()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        QSKIP("the sqlite3 tool is not installed");
    // A Heading with accented letters and double quotes, marked as a footnote, must come back
    // unchanged from the tool, with Yes in FNote.
    fixtures::addNote(db_, QStringLiteral("Ünïcödé \"Heading\""), QStringLiteral("k"), QStringLiteral("text"), true);
    // k2 has no Note; the Link still appears reversed, as k2|k, in qdfLinks.
    fixtures::addLink(db_, QStringLiteral("k"), QStringLiteral("k2"));
    // Closed before the tool opens the same file on its own.
    db_.close();
    const child::Run r = child::run(
        tool, {path_, QStringLiteral("SELECT * FROM qdfSlots; SELECT * FROM qdfKeys; SELECT * FROM qdfNotes; "
                                     "SELECT * FROM qdfLinks; SELECT * FROM qdfSources; "
                                     "SELECT Slot, FNote FROM qdfPrintEssay; SELECT Footnote, \"Date\" FROM Notes;")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QString& out = r.out;
    QVERIFY(out.contains(QStringLiteral("Ünïcödé \"Heading\"|Yes")));
    QVERIFY(out.contains(QStringLiteral("k2|k")));
    // A footnote flag is stored as -1 and the date as text, as the tool prints them.
    QVERIFY(out.contains(QStringLiteral("-1|2026-01-02")));
}

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_template.moc"
