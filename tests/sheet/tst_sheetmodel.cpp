/*
 * Exercises NotesSheetModel against a fresh project database, checking both what the model shows
 * and what the database holds afterwards. Before each test, init writes five Notes and one Link
 * through fixtures and then opens the model. Results are read back with plain SQL over a new
 * connection. Edits stay pending in the model until submitRow writes the row. A refused write
 * throws a jet::JetError and leaves both the typed values and the database as they were. A
 * QAbstractItemModelTester watches the model throughout, so any inconsistent index or signal fails
 * the running test.
 */
#include "fixtures.h"
#include "platform/jet/jeterror.h"
#include "sheet/notessheetmodel.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>

using sheet::NotesSheetModel;

class TestSheetModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void rows_inOutlineOrder_withTheirFormats();
    void changes_writtenOnlyBySubmit();
    void newRow_addsANote();
    void refused_keepsTheTyping_data();
    void refused_keepsTheTyping();
    void subHeadingChange_renamesItsLinks();
    void olderProject_withoutTextNote_staysEditable();
    void filter_data();
    void filter();
    void deleteRow();

private:
    // Opens a new connection on each call, so it reads what was actually written to the file, not
    // what the model holds in memory.
    QStringList rows(const QString& sql) { return fixtures::rows(fixtures::open(path_), sql); }
    QString cell(int row, int column) { return model_->index(row, column).data().toString(); }
    void open(const QString& path);

    // Owns the project file; init replaces it before every test, so no test sees another's writes.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<NotesSheetModel> model_;
    // Attached before the model loads, so it also checks the signals sent while the rows are read
    // in.
    std::unique_ptr<QAbstractItemModelTester> tester_;
    QString path_;
};

// Qt Test calls this before every test function, so each test starts from the same five Notes.
void TestSheetModel::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    path_ = fixtures::newProject(dir_->path());
    const jet::Database d = fixtures::open(path_);
    // Entered out of order; the grid lists them by Heading, then Sub-Heading.
    fixtures::addNote(d, QStringLiteral("Zeta"), QStringLiteral("z one"), QStringLiteral("last"));
    // Only this Note gets the trailing true, and the ordering test expects it as the row whose
    // FNote reads "Yes".
    fixtures::addNote(d, QStringLiteral("alpha"), QStringLiteral("B two"), QStringLiteral("second"), true);
    fixtures::addNote(d, QStringLiteral("Alpha"), QStringLiteral("a one"), QStringLiteral("first"));
    // The quote, percent and star characters and the Greek Heading are used by the filter tests,
    // which check that they match as plain characters and that case folding works beyond ASCII.
    fixtures::addNote(d, QStringLiteral("Ωμέγα \"quoted\""), QStringLiteral("100% *star*"), QStringLiteral("greek"));
    // A Note with a Null Sub-Heading; it shows as an empty cell and sorts third, as "Empty/".
    fixtures::addNote(d, QStringLiteral("Empty"), QVariant());
    // This link is why emptying "a one" fails with ZeroLengthString, and it is the link the
    // Sub-Heading rename test expects to follow the new key.
    fixtures::addLink(d, QStringLiteral("a one"), QStringLiteral("z one"));
    open(path_);
}

void TestSheetModel::open(const QString& path)
{
    // The tester holds a pointer to the model, so it is destroyed before the model it watches is
    // replaced.
    tester_.reset();
    model_ = std::make_unique<NotesSheetModel>();
    tester_ = std::make_unique<QAbstractItemModelTester>(model_.get(),
                                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    model_->open(fixtures::open(path));
}

void TestSheetModel::rows_inOutlineOrder_withTheirFormats()
{
    QCOMPARE(model_->rowCount(), 6); // five Notes and the empty row for a new one
    QStringList order;
    // Counts only to noteCount, leaving out the trailing empty row that rowCount includes.
    for (int r = 0; r < model_->noteCount(); ++r)
        order << cell(r, db::ColHeading) + QLatin1Char('/') + cell(r, db::ColSubHeading);
    // Sorting ignores case: "Alpha" and "alpha" sit together, and within them "a one" comes before
    // "B two".
    QCOMPARE(order,
             QStringList({"Alpha/a one", "alpha/B two", "Empty/", "Zeta/z one", "Ωμέγα \"quoted\"/100% *star*"}));
    QStringList captions;
    for (int c = 0; c < model_->columnCount(); ++c)
        captions << model_->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions,
             QStringList({"NoteID", "Date", "Source", "Heading", "SubHeading", "PageRef", "NoteType", "FNote"}));
    QCOMPARE(cell(0, db::ColDate), QStringLiteral("02-Jan-2026"));
    QCOMPARE(cell(1, db::ColFootnote), QStringLiteral("Yes"));
    QCOMPARE(cell(0, db::ColFootnote), QStringLiteral("No"));
    QVERIFY(cell(5, db::ColHeading).isEmpty());
    QCOMPARE(model_->headerData(5, Qt::Vertical).toString(), QStringLiteral("*"));
    // Only Heading, SubHeading and PageRef take edits; NoteID, Date, Source, NoteType and FNote
    // are read-only.
    for (int c = 0; c < model_->columnCount(); ++c) {
        const bool editable = model_->flags(model_->index(0, c)) & Qt::ItemIsEditable;
        QCOMPARE(editable, c == db::ColHeading || c == db::ColSubHeading || c == db::ColPageRef);
    }
    // note returns the Note as RTF, not as plain text.
    QVERIFY(model_->note(0).startsWith(QLatin1String("{\\rtf")));
}

void TestSheetModel::changes_writtenOnlyBySubmit()
{
    // setData only records the change in the model; nothing reaches the database yet.
    QVERIFY(model_->setData(model_->index(0, db::ColPageRef), QStringLiteral("p. 12")));
    model_->setNote(0, fixtures::rtf(QStringLiteral("changed")), QStringLiteral("changed"));
    QCOMPARE(cell(0, db::ColPageRef), QStringLiteral("p. 12"));
    // The pencil in the vertical header marks the row with unwritten changes, in place of the row
    // number.
    QCOMPARE(model_->headerData(0, Qt::Vertical).toString(), QStringLiteral("✎"));
    const QString sql = QStringLiteral("SELECT PageReference, TextNote FROM Notes WHERE \"Key\" = 'a one'");
    // The database still holds the old values: a Null PageReference, which rows prints as
    // "<null>", and the text "first".
    QCOMPARE(rows(sql), QStringList({"<null>|first"}));
    // Another row waits until this one is written.
    QVERIFY(!model_->setData(model_->index(1, db::ColPageRef), QStringLiteral("p. 1")));
    // Writes the pending grid cell and the pending note together in one step.
    model_->submitRow();
    QVERIFY(!model_->hasPendingChange());
    QCOMPARE(rows(sql), QStringList({"p. 12|changed"}));
    QCOMPARE(cell(0, db::ColPageRef), QStringLiteral("p. 12"));
    // An emptied cell is stored as Null.
    QVERIFY(model_->setData(model_->index(0, db::ColPageRef), QString()));
    model_->submitRow();
    QCOMPARE(rows(sql), QStringList({"<null>|changed"}));
}

void TestSheetModel::newRow_addsANote()
{
    // noteCount is also the index of the empty row, so "last" addresses the row for a new Note.
    const int last = model_->noteCount();
    QVERIFY(model_->setData(model_->index(last, db::ColHeading), QStringLiteral("New & <Heading>")));
    QVERIFY(model_->setData(model_->index(last, db::ColSubHeading), QStringLiteral("fresh")));
    model_->setNote(last, fixtures::rtf(QStringLiteral("new text")), QStringLiteral("new text"));
    // Writing the empty row inserts a Note and stamps it with today's date.
    model_->submitRow();
    // Six Notes plus a new empty row below them.
    QCOMPARE(model_->rowCount(), 7);
    QCOMPARE(cell(last, db::ColSubHeading), QStringLiteral("fresh"));
    QVERIFY(model_->isNewRow(last + 1));
    // Slot holds the Heading and "Key" holds the Sub-Heading, as these queries show.
    QCOMPARE(rows(QStringLiteral("SELECT Slot, \"Date\", TextNote FROM Notes WHERE \"Key\" = 'fresh'")),
             QStringList({"New & <Heading>|" + QDate::currentDate().toString(Qt::ISODate) + "|new text"}));
}

void TestSheetModel::refused_keepsTheTyping_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("error");
    // Row 3 is "Zeta/z one"; "A ONE" collides with "a one" because duplicates are compared without
    // regard to case.
    QTest::newRow("duplicate Sub-Heading, other case")
        << 3 << int(db::ColSubHeading) << "A ONE" << int(jet::DuplicateValue);
    QTest::newRow("emptied Heading") << 0 << int(db::ColHeading) << "" << int(jet::FieldRequired);
    // Row 5 is the empty row; a Sub-Heading typed there without a Heading is refused as
    // FieldRequired.
    QTest::newRow("new row without Heading") << 5 << int(db::ColSubHeading) << "orphan" << int(jet::FieldRequired);
    // Row 0's Sub-Heading "a one" has a link, so emptying it is refused as ZeroLengthString rather
    // than FieldRequired.
    QTest::newRow("linked Sub-Heading emptied") << 0 << int(db::ColSubHeading) << "" << int(jet::ZeroLengthString);
}

void TestSheetModel::refused_keepsTheTyping()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, error);
    const QStringList before = rows(QStringLiteral("SELECT * FROM Notes ORDER BY NoteID"));
    const QStringList links = rows(QStringLiteral("SELECT * FROM Links"));
    // The model accepts the value at first; the refusal only comes when the row is written.
    QVERIFY(model_->setData(model_->index(row, column), typed));
    try {
        model_->submitRow();
        QFAIL("the row was written");
    } catch (const jet::JetError& e) {
        QCOMPARE(e.number(), error);
    }
    // After the refusal the row stays pending and the cell still shows what was typed, so it can
    // be corrected.
    QCOMPARE(model_->pendingRow(), row);
    QCOMPARE(model_->index(row, column).data(Qt::EditRole).toString(), typed);
    // Whole-table snapshots of Notes and Links show that no part of the row was written.
    QCOMPARE(rows(QStringLiteral("SELECT * FROM Notes ORDER BY NoteID")), before);
    QCOMPARE(rows(QStringLiteral("SELECT * FROM Links")), links);
    model_->revertRow();
    QVERIFY(!model_->hasPendingChange());
}

void TestSheetModel::subHeadingChange_renamesItsLinks()
{
    // Renames the Sub-Heading of "a one", which is the source of the only link.
    QVERIFY(model_->setData(model_->index(0, db::ColSubHeading), QStringLiteral("a first")));
    model_->submitRow();
    // The link's KeyFrom now carries the new key, and the old one is gone.
    QCOMPARE(rows(QStringLiteral("SELECT KeyFrom, KeyTo FROM Links")), QStringList({"a first|z one"}));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM Notes WHERE \"Key\" = 'a first'")), QStringList({"1"}));
}

void TestSheetModel::olderProject_withoutTextNote_staysEditable()
{
    // A project whose Notes table has no TextNote column, so the Note is kept only in the Note
    // column.
    const QString older = fixtures::olderProject(dir_->path());
    fixtures::open(older).execute(
        QStringLiteral("INSERT INTO Notes (Slot, \"Key\", Note) VALUES ('Old', 'old one', 'plain')"));
    open(older);
    QVERIFY(!model_->hasTextNote());
    QCOMPARE(model_->noteCount(), 1);
    model_->setNote(0, fixtures::rtf(QStringLiteral("newer")), QStringLiteral("newer"));
    QVERIFY(model_->setData(model_->index(0, db::ColHeading), QStringLiteral("Older")));
    model_->submitRow();
    // In this SQL, * is the LIKE wildcard, so the query yields 1 when the stored Note begins with
    // "{\rtf", that is, when the RTF was written to Note.
    QCOMPARE(fixtures::rows(fixtures::open(older), QStringLiteral("SELECT Slot, Note LIKE '{\\rtf*' FROM Notes")),
             QStringList({"Older|1"}));
}

void TestSheetModel::filter_data()
{
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("subHeadings");
    // Patterns use * for any run of characters and ? for one character; matching ignores case.
    QTest::newRow("fragment of a Heading")
        << int(db::SheetFilter::Heading) << "*lph*" << QStringList({"a one", "B two"});
    QTest::newRow("double quote") << int(db::SheetFilter::Heading) << "*\"quoted*" << QStringList({"100% *star*"});
    QTest::newRow("Greek, other case") << int(db::SheetFilter::Heading) << "*ΩΜΈΓΑ*" << QStringList({"100% *star*"});
    QTest::newRow("percent is a character")
        << int(db::SheetFilter::SubHeading) << "*0%*" << QStringList({"100% *star*"});
    // "*o*e*" needs an "e" somewhere after an "o": "a one" and "z one" match, but "B two" has no
    // "e" after its "o".
    QTest::newRow("star is a wildcard") << int(db::SheetFilter::SubHeading) << "*o*e*"
                                        << QStringList({"a one", "z one"});
    QTest::newRow("one character") << int(db::SheetFilter::SubHeading) << "? one" << QStringList({"a one", "z one"});
    QTest::newRow("nothing") << int(db::SheetFilter::SubHeading) << "*nothing*" << QStringList();
}

void TestSheetModel::filter()
{
    QFETCH(int, by);
    QFETCH(QString, pattern);
    QFETCH(QStringList, subHeadings);
    // The int column is cast back to the enum; the second member is the raw pattern.
    model_->setFilter({db::SheetFilter::By(by), pattern});
    QStringList shown;
    for (int r = 0; r < model_->noteCount(); ++r)
        shown << cell(r, db::ColSubHeading);
    QCOMPARE(shown, subHeadings);
    // An empty filter brings back all five Notes.
    model_->setFilter({});
    QCOMPARE(model_->noteCount(), 5);
}

void TestSheetModel::deleteRow()
{
    // Row 2 is the "Empty" Note; "Zeta" moves up into its place, and the database loses the row.
    model_->deleteRow(2);
    QCOMPARE(model_->noteCount(), 4);
    QCOMPARE(cell(2, db::ColHeading), QStringLiteral("Zeta"));
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM Notes WHERE Slot = 'Empty'")), QStringList({"0"}));
}

QTEST_GUILESS_MAIN(TestSheetModel)
#include "tst_sheetmodel.moc"
