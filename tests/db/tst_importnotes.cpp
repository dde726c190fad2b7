/*
 * Feeds CSV-like text files into db::ImportNotes and then checks the project through fresh
 * connections. init makes a new project in the shared temporary folder before every test, and
 * notesFile writes each test's content to one fixed file there. Imports are expected to be all or
 * nothing: a refused file, a failing insert, a throwing progress callback or a locked project must
 * all leave the Notes table as it was. A successful import returns ImportResult counts of notes
 * added and headings renamed, and the tests compare these with the stored Key column.
 */
#include "db/acceptance.h"
#include "db/importnotes.h"
#include "fixtures.h"
#include "platform/jet/jeterror.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestImportNotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void import_keepsEveryCharacterInOrderOfCreation();
    void import_givesTakenOrEmptyHeadingsANewSubHeading();
    void brokenFile_isRefusedWithItsLine_data();
    void brokenFile_isRefusedWithItsLine();
    void failureWhileWriting_importsNothing();
    void cancelledImport_addsNothing_andProgressReachesItsEnd();
    void characterAcrossTheReadingPieces_data();
    void characterAcrossTheReadingPieces();
    void manyNotesWithOneHeading_countOnPastTakenOnes();
    void importBehindAReader_refusesSoon_andWritesNothing();
    void intoWhatIsNoProject_saysSo();

private:
    // Every call writes to the same expnotes.txt path and returns whatever fixtures::writeFile
    // returns.
    QString notesFile(const QByteArray& content)
    {
        return fixtures::writeFile(dir_.filePath(QStringLiteral("expnotes.txt")), content);
    }
    QTemporaryDir dir_;
    QString project_;
};

// Each test starts from a new, empty project.
void TestImportNotes::init() { project_ = fixtures::newProject(dir_.path()); }

void TestImportNotes::import_keepsEveryCharacterInOrderOfCreation()
{
    // The columns come in their own order and an unknown column does not stop the import. The
    // quoted field holds a comma, doubled quotes and a CRLF, and the three dates use three
    // different forms.
    const QByteArray file = "\xEF\xBB\xBF" // a byte-order mark is allowed
                            "Heading,Extra,Date_Created,Contents\r\n"
                            "Later,x,2024-03-02 09:15,\"Commas, \"\"quotes\"\"\r\nand a second line\"\r\n"
                            "Earlier,y,2024-03-01,Plain text with <tags> & {braces} \\ backslash\r\n"
                            "Ελληνικά,z,2024-03-01T08:00:00,Καλημέρα κόσμε\r\n";
    const db::ImportResult result = db::ImportNotes(project_, notesFile(file));
    QCOMPARE(result.imported, 3);
    QCOMPARE(result.renamed, 0);
    const jet::Database d = fixtures::open(project_);
    // Rows are inserted in order of creation time, not file order: Later comes first in the file
    // but gets the last NoteID. Each date is stored as its day alone, the Heading goes to Key,
    // Slot is FNKNotes, and the CRLF inside the quoted field is stored as a single newline.
    QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT \"Date\", Slot, \"Key\", TextNote FROM Notes ORDER BY NoteID")),
             (QStringList{QStringLiteral("2024-03-01|FNKNotes|Earlier|Plain text with <tags> & {braces} \\ backslash"),
                          QStringLiteral("2024-03-01|FNKNotes|Ελληνικά|Καλημέρα κόσμε"),
                          QStringLiteral("2024-03-02|FNKNotes|Later|Commas, \"quotes\"\nand a second line")}));
    // The contents are the Note as well as its plain text, stored as text.
    QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT Note FROM Notes WHERE \"Key\" = 'Later'")),
             QStringList{QStringLiteral("Commas, \"quotes\"\nand a second line")});
    // All four columns must be stored as text, with no numbers or blobs among them.
    QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT DISTINCT typeof(\"Date\") || typeof(\"Key\") || typeof(Note) || "
                                              "typeof(TextNote) FROM Notes")),
             QStringList{QStringLiteral("texttexttexttext")});
}

void TestImportNotes::import_givesTakenOrEmptyHeadingsANewSubHeading()
{
    // Adds a Sub-Heading Rivers under the Heading Mine, so the imported rivers collides with it
    // although its case differs.
    fixtures::addNote(fixtures::open(project_), QStringLiteral("Mine"), QStringLiteral("Rivers"));
    const QString file = notesFile("Date_Created,Heading,Contents\n"
                                   "2024-01-01,rivers,taken in another case\n"
                                   "2024-01-02,,no heading\n"
                                   "2024-01-03,Lakes,fresh\n");
    // rivers becomes rivers (2) and the empty heading becomes Imported note; both count as
    // renamed, while Lakes does not.
    QCOMPARE(db::ImportNotes(project_, file).renamed, 2);
    // Importing the same file again renames all three notes, each to the next free number.
    const db::ImportResult again = db::ImportNotes(project_, file);
    QCOMPARE(again.imported, 3);
    QCOMPARE(again.renamed, 3);
    QCOMPARE(
        fixtures::rows(fixtures::open(project_),
                       QStringLiteral("SELECT \"Key\" FROM Notes WHERE Slot = 'FNKNotes' ORDER BY NoteID")),
        (QStringList{QStringLiteral("rivers (2)"), QStringLiteral("Imported note"), QStringLiteral("Lakes"),
                     QStringLiteral("rivers (3)"), QStringLiteral("Imported note (2)"), QStringLiteral("Lakes (2)")}));
}

void TestImportNotes::brokenFile_isRefusedWithItsLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("quote never closed") << QByteArray(
        "Date_Created,Heading,Contents\n2024-01-01,a,ok\n2024-01-02,b,\"open\nstill open\n")
                                        << "line 3 opens a quoted field that is never closed";
    QTest::newRow("too few fields") << QByteArray("Date_Created,Heading,Contents\n2024-01-01,a,ok\n2024-01-02,b\n")
                                    << "line 3 has 2 fields where the first line has 3";
    QTest::newRow("field count after a multi-line note")
        << QByteArray("Date_Created,Heading,Contents\n2024-01-01,a,\"one\ntwo\"\n2024-01-02,b,c,d\n")
        << "line 4 has 4 fields";
    // A slashed date is refused, and the message quotes it as written.
    QTest::newRow("not a date") << QByteArray("Date_Created,Heading,Contents\n01/02/2024,a,b\n")
                                << "line 2 has the date \"01/02/2024\"";
    QTest::newRow("stray quote") << QByteArray("Date_Created,Heading,Contents\n2024-01-01,say \"hi\",b\n")
                                 << "line 2 has a quote inside a field";
    QTest::newRow("text after closing quote") << QByteArray("Date_Created,Heading,Contents\n2024-01-01,\"a\"b,c\n")
                                              << "line 2 has text after the closing quote";
    QTest::newRow("no Contents column") << QByteArray("Date_Created,Heading\n2024-01-01,a\n")
                                        << "names no column Contents";
    // A single byte that is not valid UTF-8 inside a heading refuses the whole file.
    QTest::newRow("not UTF-8") << QByteArray("Date_Created,Heading,Contents\n2024-01-01,caf\xe9,b\n")
                               << "not UTF-8 text";
    // The file ends partway through a multi-byte character, with no newline after it.
    QTest::newRow("cut off inside a character")
        << QByteArray("Date_Created,Heading,Contents\n2024-01-01,a,b\xCE") << "not UTF-8 text";
    QTest::newRow("empty") << QByteArray() << "is empty";
    QTest::newRow("NUL byte") << QByteArray("Date_Created,Heading,Contents\n2024-01-01,a,b\n2024-01-02,Ri\0vers,c\n",
                                            66)
                              << "line 3 holds a NUL character";
    QTest::newRow("NUL in a quoted field")
        << QByteArray("Date_Created,Heading,Contents\n2024-01-01,a,\"b\n\0\"\n", 49) << "line 3 holds a NUL character";
    QTest::newRow("old Mac line ends") << QByteArray("Date_Created,Heading,Contents\r2024-01-01,a,b\r")
                                       << "line 1 ends with a carriage return alone, as old Mac files do";
}

void TestImportNotes::brokenFile_isRefusedWithItsLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    try {
        db::ImportNotes(project_, notesFile(content));
        QFAIL("the file was imported");
    } catch (const db::ImportFileError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // Every refusal ends with the same sentence, and the count below confirms that the table
        // is still empty.
        QVERIFY(e.message().endsWith(QLatin1String("Nothing was imported.")));
    }
    QCOMPARE(fixtures::rows(fixtures::open(project_), QStringLiteral("SELECT COUNT(*) FROM Notes")),
             QStringList{QStringLiteral("0")});
}

void TestImportNotes::failureWhileWriting_importsNothing()
{
    // The trigger aborts the third insert after two rows have already gone in; a count of zero
    // afterwards shows those two were rolled back with it.
    fixtures::open(project_).execute(
        QStringLiteral("CREATE TRIGGER full AFTER INSERT ON Notes WHEN (SELECT COUNT(*) FROM Notes) > 2 "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QString file = notesFile("Date_Created,Heading,Contents\n2024-01-01,a,1\n2024-01-02,b,2\n2024-01-03,c,3\n");
    // The database error passes out of ImportNotes as jet::JetError.
    QVERIFY_THROWS_EXCEPTION(jet::JetError, db::ImportNotes(project_, file));
    QCOMPARE(fixtures::rows(fixtures::open(project_), QStringLiteral("SELECT COUNT(*) FROM Notes")),
             QStringList{QStringLiteral("0")});
}

void TestImportNotes::cancelledImport_addsNothing_andProgressReachesItsEnd()
{
    QByteArray file = "Date_Created,Heading,Contents\n";
    for (int i = 0; i < 600; ++i)
        file += "2024-01-01,note " + QByteArray::number(i) + ",text\n";
    const QString notes = notesFile(file);
    // Only the callback throws this local type, so catching it shows that the callback's exception
    // leaves ImportNotes unchanged.
    struct Stop {};
    // Progress is counted in notes, so the callback stops the import once 256 of the 600 are done;
    // none of them may remain afterwards.
    QVERIFY_THROWS_EXCEPTION(Stop, db::ImportNotes(project_, notes, [](qint64 done, qint64) {
                                 if (done >= 256)
                                     throw Stop{};
                             }));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Notes");
    QCOMPARE(fixtures::rows(fixtures::open(project_), count), QStringList{QStringLiteral("0")});

    QList<std::pair<qint64, qint64>> seen;
    // A full run reports from (0, 600) to (600, 600) and adds all 600 notes.
    db::ImportNotes(project_, notes, [&seen](qint64 done, qint64 total) { seen.append({done, total}); });
    using Count = std::pair<qint64, qint64>;
    QCOMPARE(seen.first(), Count(0, 600));
    QCOMPARE(seen.last(), Count(600, 600));
    QCOMPARE(fixtures::rows(fixtures::open(project_), count), QStringList{QStringLiteral("600")});
}

void TestImportNotes::characterAcrossTheReadingPieces_data()
{
    // The file is read a megabyte at a time; a character may be cut by the piece's end.
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<int>("before"); // of its bytes, how many fall in the first piece
    QTest::newRow("Greek letter, cut after 1 byte") << QByteArray("\xCE\xB1") << 1;
    QTest::newRow("CJK, cut after 2 bytes") << QByteArray("\xE6\x97\xA5") << 2;
    QTest::newRow("emoji, cut after 1 byte") << QByteArray("\xF0\x9F\x93\x9A") << 1;
    QTest::newRow("emoji, cut after 3 bytes") << QByteArray("\xF0\x9F\x93\x9A") << 3;
    QTest::newRow("emoji, whole in the first piece") << QByteArray("\xF0\x9F\x93\x9A") << 4;
}

void TestImportNotes::characterAcrossTheReadingPieces()
{
    QFETCH(QByteArray, character);
    QFETCH(int, before);
    QByteArray file = "Date_Created,Heading,Contents\n2024-01-01,a,";
    // Pads the first note so that exactly before bytes of the character fall inside the first 1 <<
    // 20 bytes. The prefix is 43 bytes, so for before = 1 the padding is 1048576 - 43 - 1 =
    // 1048532 x's, and the character's first byte is the piece's last.
    file += QByteArray((1 << 20) - file.size() - before, 'x');
    // The character ends the first note's text, followed by y, and makes up the whole text of the
    // second note.
    file += character + "y\n2024-01-02,b," + character + "\n";
    QCOMPARE(db::ImportNotes(project_, notesFile(file)).imported, 2);
    const QString text = QString::fromUtf8(character);
    // substr counts characters, not bytes, so the first note's last three are x, the character and
    // y, and the second note's text is the character alone.
    QCOMPARE(fixtures::rows(fixtures::open(project_),
                            QStringLiteral("SELECT substr(TextNote, -3) FROM Notes ORDER BY NoteID")),
             (QStringList{QStringLiteral("x") + text + QStringLiteral("y"), text}));
}

void TestImportNotes::manyNotesWithOneHeading_countOnPastTakenOnes()
{
    // A Sub-Heading SAME (5) already exists, so the numbering skips 5 regardless of case.
    fixtures::addNote(fixtures::open(project_), QStringLiteral("Mine"), QStringLiteral("SAME (5)"));
    QByteArray file = "Date_Created,Heading,Contents\n";
    for (int i = 0; i < 300; ++i)
        file += "2024-01-01,Same," + QByteArray::number(i) + "\n";
    // The first note keeps Same, and the other 299 take the numbers 2 to 301 without 5, which is
    // why the last one is Same (301).
    const db::ImportResult result = db::ImportNotes(project_, notesFile(file));
    QCOMPARE(result.imported, 300);
    QCOMPARE(result.renamed, 299);
    const QStringList keys = fixtures::rows(
        fixtures::open(project_), QStringLiteral("SELECT \"Key\" FROM Notes WHERE Slot = 'FNKNotes' ORDER BY NoteID"));
    QCOMPARE(keys.mid(0, 5),
             (QStringList{QStringLiteral("Same"), QStringLiteral("Same (2)"), QStringLiteral("Same (3)"),
                          QStringLiteral("Same (4)"), QStringLiteral("Same (6)")}));
    QCOMPARE(keys.last(), QStringLiteral("Same (301)"));
}

void TestImportNotes::importBehindAReader_refusesSoon_andWritesNothing()
{
    {
        // Adds 20000 notes with 400-character texts in one transaction to fill the project.
        const jet::Database d = fixtures::open(project_);
        d.execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < 20000; ++i)
            fixtures::addNote(d, QStringLiteral("H%1").arg(i % 50), QStringLiteral("Sub %1").arg(i),
                              QString(400, QLatin1Char('x')));
        d.execute(QStringLiteral("COMMIT"));
    }
    QByteArray file = "Date_Created,Heading,Contents\n";
    for (int i = 0; i < 2000; ++i)
        file += "2024-01-01,Imported " + QByteArray::number(i) + "," + QByteArray(4000, 'y') + "\n";
    const QString notes = notesFile(file);
    // Another program reads the project and keeps its read transaction open.
    const jet::Database reader = fixtures::open(project_);
    // The query inside the open transaction makes this connection hold a read on the project until
    // COMMIT.
    reader.execute(QStringLiteral("BEGIN"));
    QCOMPARE(fixtures::rows(reader, QStringLiteral("SELECT count(*) FROM Notes")),
             QStringList{QStringLiteral("20000")});
    try {
        db::ImportNotes(project_, notes);
        QFAIL("imported behind a reader");
    } catch (const jet::JetError& e) {
        // The import must fail with jet::FileLocked instead of waiting or writing.
        QCOMPARE(e.number(), int(jet::FileLocked));
    }
    reader.execute(QStringLiteral("COMMIT"));
    // Once the reader finishes, the count is unchanged, so no imported note was left behind.
    QCOMPARE(fixtures::rows(fixtures::open(project_), QStringLiteral("SELECT count(*) FROM Notes")),
             QStringList{QStringLiteral("20000")});
}

void TestImportNotes::intoWhatIsNoProject_saysSo()
{
    // A zero-byte file with the project extension is not a project.
    const QString empty = fixtures::writeFile(dir_.filePath(QStringLiteral("empty.tdb")), QByteArray());
    try {
        db::ImportNotes(empty, notesFile("Date_Created,Heading,Contents\n2024-01-01,A,B\n"));
        QFAIL("imported");
    } catch (const db::ImportFileError& e) {
        // The message must equal kNotAProjectMessage exactly, and the file must still be zero
        // bytes afterwards, so no database was created in it.
        QCOMPARE(e.message(), db::kNotAProjectMessage);
    }
    QCOMPARE(QFileInfo(empty).size(), 0);
}

QTEST_GUILESS_MAIN(TestImportNotes)
#include "tst_importnotes.moc"
