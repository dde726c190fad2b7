/*
 * Checks the merge of two copies of one project. PlanMerge lists what the other file holds that
 * this project differs from, as MergeItems with a text and a default chosen flag, plus a summary
 * of what only this project holds. ApplyMerge then writes into an open project the items a chooser
 * accepts and returns how many were written and skipped. Results are read back with the separate
 * sqlite3 tool through the child helpers, and the other file's hash shows that a merge only reads
 * it. The tests merge each way and back, check which items are offered unchosen, refuse unusable
 * files, drive the merge command line and a folder that takes no journal.
 */
#include "childprocess.h"
#include "db/merge.h"
#include "db/ownorder.h"
#include "db/projectsettings.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// What a project holds, read with the sqlite3 tool: its Notes by Heading and Sub-Heading,
// and its Links each way round once.
QString notesOf(const QString& file)
{
    // One line per Note, ordered by Heading and then Sub-Heading, with columns joined by "|"; a
    // Heading row with no Sub-Heading reads like "Americas||".
    return child::sqlite3(file, QStringLiteral("SELECT Slot, \"Key\", TextNote FROM Notes ORDER BY Slot, \"Key\""));
}

QString linksOf(const QString& file)
{
    // min and max put the two ends of each Link in one order, so a Link stored as (Elbe, Danube)
    // and one stored as (Danube, Elbe) both read "Danube|Elbe".
    return child::sqlite3(file,
                          QStringLiteral("SELECT min(KeyFrom, KeyTo), max(KeyFrom, KeyTo) FROM Links ORDER BY 1, 2"));
}

QByteArray hashOf(const QString& file)
{
    // SHA-256 of the whole file. A file that cannot be opened reads as empty and gets the hash of
    // no bytes.
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Two copies of one project, each then changed as its statements say.
std::pair<QString, QString> twoCopies(const QTemporaryDir& dir, const QStringList& first, const QStringList& second)
{
    // The shared starting point: a title, three Notes under two Headings, one Link and one source.
    // The connection is closed at the end of the block before the file is copied.
    const QString a = fixtures::newProject(dir.path(), QStringLiteral("Thesis.tdb"));
    {
        const jet::Database d = fixtures::open(a);
        fixtures::addTitleRow(d, QStringLiteral("Rivers"));
        fixtures::addNote(d, QStringLiteral("Europe"), QStringLiteral("Danube"), QStringLiteral("d"));
        fixtures::addNote(d, QStringLiteral("Europe"), QStringLiteral("Rhine"), QStringLiteral("r"));
        fixtures::addNote(d, QStringLiteral("Asia"), QStringLiteral("Mekong"), QStringLiteral("m"));
        fixtures::addLink(d, QStringLiteral("Danube"), QStringLiteral("Rhine"));
        d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, Author) VALUES ('Smith', 'Smith, Ann')"));
    }
    // The copy gets a name with spaces and parentheses, so file names are never assumed to be
    // plain.
    const QString b = dir.filePath(QStringLiteral("Thesis (conflicted copy 2026-12-14 101010).tdb"));
    QFile::copy(a, b);
    // The first list of statements changes a and the second changes b, each run in order on its
    // own connection.
    for (const auto& [file, statements] : {std::pair{a, first}, std::pair{b, second}}) {
        const jet::Database d = fixtures::open(file);
        for (const QString& s : statements)
            d.execute(s);
    }
    return {a, b};
}

db::MergeResult mergeChosen(const QString& into, const QString& from)
{
    // Accepts exactly the items the plan marks as chosen, which is what taking the defaults does.
    return db::ApplyMerge(fixtures::open(into), from, [](const db::MergeItem& item) { return item.chosen; });
}

QString texts(const QList<db::MergeItem>& items)
{
    // Prints "[x] " or "[ ] " and then the item's text, one item per line. An empty plan gives an
    // empty string, which tests compare with QString().
    QStringList t;
    for (const db::MergeItem& i : items)
        t << (i.chosen ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + i.text;
    return t.join(QLatin1Char('\n'));
}

} // namespace

class TestMerge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoCopies_mergedBothWays_data();
    void twoCopies_mergedBothWays();
    void replacingDifferences_areOfferedUnchosen();
    void otherFiles_refusedOrReadOnly();
    void commandLine_dryRunListsWhatIsWritten();
    void readOnlyFolder_saidInPlainWords();
    void projectWords_comeAlong();
};

void TestMerge::twoCopies_mergedBothWays_data()
{
    // Each row holds the statements for each copy and the expected Notes and Links of each copy
    // after the other is merged into it.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("firstNotes");  // the first after the second is merged into it
    QTest::addColumn<QString>("secondNotes"); // the second after the first is merged into it
    QTest::addColumn<QString>("firstLinks");
    QTest::addColumn<QString>("secondLinks");

    // In the disjoint row, each side's additions all arrive. In the overlapping row, the second
    // copy's 'europe'/'ELBE' counts as the same Note as the first's 'Europe'/'Elbe', so nothing is
    // added and each copy keeps its own spelling.
    QTest::newRow("disjoint")
        << QStringList{QStringLiteral(
               "INSERT INTO Notes (Slot, \"Key\", Note, TextNote) VALUES ('Europe', 'Elbe', 'e', 'e')")}
        << QStringList{QStringLiteral(
                           "INSERT INTO Notes (Slot, \"Key\", Note, TextNote) VALUES ('Africa', 'Nile', 'n', 'n')"),
                       QStringLiteral("INSERT INTO Notes (Slot) VALUES ('Americas')"),
                       QStringLiteral("INSERT INTO Links VALUES ('Nile', 'Mekong')")}
        << QStringLiteral("Africa|Nile|n\nAmericas||\nAsia|Mekong|m\nEurope|Danube|d\nEurope|Elbe|e\nEurope|Rhine|r")
        << QStringLiteral("Africa|Nile|n\nAmericas||\nAsia|Mekong|m\nEurope|Danube|d\nEurope|Elbe|e\nEurope|Rhine|r")
        << QStringLiteral("Danube|Rhine\nMekong|Nile") << QStringLiteral("Danube|Rhine\nMekong|Nile");
    // The same Note and the same Link (the other way round) made on both: nothing differs.
    QTest::newRow("overlapping")
        << QStringList{QStringLiteral(
                           "INSERT INTO Notes (Slot, \"Key\", Note, TextNote) VALUES ('Europe', 'Elbe', 'e', 'e')"),
                       QStringLiteral("INSERT INTO Links VALUES ('Elbe', 'Danube')")}
        << QStringList{QStringLiteral(
                           "INSERT INTO Notes (Slot, \"Key\", Note, TextNote) VALUES ('europe', 'ELBE', 'e', 'e')"),
                       QStringLiteral("INSERT INTO Links VALUES ('Danube', 'Elbe')")}
        << QStringLiteral("Asia|Mekong|m\nEurope|Danube|d\nEurope|Elbe|e\nEurope|Rhine|r")
        << QStringLiteral("Asia|Mekong|m\nEurope|Danube|d\neurope|ELBE|e\nEurope|Rhine|r")
        << QStringLiteral("Danube|Elbe\nDanube|Rhine") << QStringLiteral("Danube|Elbe\nDanube|Rhine");
    // When both copies changed one Note, each keeps its own text and gets the other's as "Danube
    // (other copy)", linked to it. When one copy deleted what the other changed, the changed Note
    // comes back where it was deleted, and nothing is deleted where it was changed.
    QTest::newRow("both changed one Note")
        << QStringList{QStringLiteral("UPDATE Notes SET Note = 'd1', TextNote = 'd1' WHERE \"Key\" = 'Danube'")}
        << QStringList{QStringLiteral("UPDATE Notes SET Note = 'd2', TextNote = 'd2' WHERE \"Key\" = 'Danube'")}
        << QStringLiteral("Asia|Mekong|m\nEurope|Danube|d1\nEurope|Danube (other copy)|d2\nEurope|Rhine|r")
        << QStringLiteral("Asia|Mekong|m\nEurope|Danube|d2\nEurope|Danube (other copy)|d1\nEurope|Rhine|r")
        << QStringLiteral("Danube|Danube (other copy)\nDanube|Rhine")
        << QStringLiteral("Danube|Danube (other copy)\nDanube|Rhine");
    // One deleted the Note (and its Link) that the other changed: the changed Note comes
    // back where it was deleted; where it was changed, nothing is deleted.
    QTest::newRow("one deleted what the other changed")
        << QStringList{QStringLiteral("DELETE FROM Notes WHERE \"Key\" = 'Rhine'"), QStringLiteral("DELETE FROM Links")}
        << QStringList{QStringLiteral("UPDATE Notes SET Note = 'r2', TextNote = 'r2' WHERE \"Key\" = 'Rhine'")}
        << QStringLiteral("Asia|Mekong|m\nEurope|Danube|d\nEurope|Rhine|r2")
        << QStringLiteral("Asia|Mekong|m\nEurope|Danube|d\nEurope|Rhine|r2") << QStringLiteral("Danube|Rhine")
        << QStringLiteral("Danube|Rhine");
}

void TestMerge::twoCopies_mergedBothWays()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, firstNotes);
    QFETCH(QString, secondNotes);
    QFETCH(QString, firstLinks);
    QFETCH(QString, secondLinks);
    // Each row runs twice, each time in a new folder: the second copy merged into the first, then
    // the first merged into the second.
    for (const bool intoFirst : {true, false}) {
        QTemporaryDir dir;
        const auto [a, b] = twoCopies(dir, first, second);
        const QString into = intoFirst ? a : b;
        const QString from = intoFirst ? b : a;
        const QByteArray untouched = hashOf(from);
        // The plan is made before the merge so its item count can be compared with what the merge
        // reports.
        const db::MergePlan plan = db::PlanMerge(fixtures::open(into), from);
        const db::MergeResult result = mergeChosen(into, from);
        // Every planned item is either written or skipped, so the two counts add up to the plan's
        // size.
        QCOMPARE(result.written + result.skipped, int(plan.items.size())); // every difference is chosen here
        QCOMPARE(notesOf(into), intoFirst ? firstNotes : secondNotes);
        QCOMPARE(linksOf(into), intoFirst ? firstLinks : secondLinks);
        // The copy merged from must be unchanged byte for byte.
        QCOMPARE(hashOf(from), untouched);
        // Merged once, nothing more to bring in; merged back, nothing more either way.
        QVERIFY2(db::PlanMerge(fixtures::open(into), from).items.isEmpty(),
                 qPrintable(texts(db::PlanMerge(fixtures::open(into), from).items)));
        // Merging back the other way must leave both files with nothing further to offer each
        // other, and must not change the project first merged into.
        mergeChosen(from, into);
        QCOMPARE(texts(db::PlanMerge(fixtures::open(from), into).items), QString());
        QCOMPARE(texts(db::PlanMerge(fixtures::open(into), from).items), QString());
        QCOMPARE(notesOf(into), intoFirst ? firstNotes : secondNotes); // untouched by the way back
    }
}

void TestMerge::replacingDifferences_areOfferedUnchosen()
{
    QTemporaryDir dir;
    // The first copy renames Mekong. The second moves Rhine under Asia, retitles the project,
    // replaces a source's Author and year, adds a source with a Cyrillic name and sets an outline
    // order that keeps its own order.
    const auto [a, b] =
        twoCopies(dir, {QStringLiteral("UPDATE Notes SET \"Key\" = 'Mekong River' WHERE \"Key\" = 'Mekong'")},
                  {QStringLiteral("UPDATE Notes SET Slot = 'Asia' WHERE \"Key\" = 'Rhine'"),
                   QStringLiteral("UPDATE tblThesaro SET Title = 'Rivers of the World'"),
                   QStringLiteral("UPDATE tblSources SET Author = 'Smith, Anne', YearPublished = '2001'"),
                   QStringLiteral("INSERT INTO tblSources (SourceShortName, Author) VALUES ('Чехов', 'Чехов, А. П.')"),
                   QStringLiteral(
                       "INSERT INTO OutlineOrder VALUES (0, 'Keep My Own Order', 1), (1, 'Europe', 1), (1, 'Asia', 2), "
                       "(2, 'Rhine', 1), (2, 'Mekong', 2)")});
    const db::MergePlan plan = db::PlanMerge(fixtures::open(a), b);
    // Items that would replace something, or that may be a renamed Note, are offered unchosen.
    // Purely additive items, the new source and the two orderings, are offered chosen.
    QCOMPARE(texts(plan.items),
             QStringLiteral(
                 "[ ] New Note: Asia › Mekong (here the same Note is \"Mekong River\": renamed in one of the copies?)\n"
                 "[ ] Under another Heading in the other copy: Europe › Rhine (move it under \"Asia\")\n"
                 "[ ] Source Smith: the other copy's Author, YearPublished (replacing this project's)\n"
                 "[x] New source: Чехов\n"
                 "[x] Order of the Headings as in the other copy\n"
                 "[x] Order of the Sub-Headings under Asia as in the other copy\n"
                 "[ ] Keep the writer's own order, as the other copy does\n"
                 "[ ] Title: \"Rivers of the World\" (this project's is \"Rivers\")"));
    // The renamed Note "Mekong River" exists only here, so the summary counts it among what the
    // merge keeps.
    QCOMPARE(plan.keptHere,
             QStringLiteral("This project also holds 1 Note(s), 0 Link(s) and 0 source(s) that the other copy lacks "
                            "(new here, or deleted there): the merge keeps them."));

    // Everything taken but the renamed Note: this project reads as the other copy does.
    const jet::Database project = fixtures::open(a);
    // Every item but the possibly renamed Note is taken, so Rhine moves under Asia and Mekong
    // River keeps its name.
    db::ApplyMerge(project, b, [](const db::MergeItem& item) { return item.kind != db::MergeItem::NewNote; });
    QCOMPARE(notesOf(a), QStringLiteral("Asia|Mekong River|m\nAsia|Rhine|r\nEurope|Danube|d"));
    QCOMPARE(
        child::sqlite3(a, QStringLiteral("SELECT SourceShortName, Author, YearPublished FROM tblSources ORDER BY 1")),
        QStringLiteral("Smith|Smith, Anne|2001\nЧехов|Чехов, А. П.|"));
    QCOMPARE(child::sqlite3(a, QStringLiteral("SELECT Title FROM tblThesaro")), QStringLiteral("Rivers of the World"));
    // The other copy's own order is taken too: Europe before Asia, and under Asia Rhine before
    // Mekong River.
    QVERIFY(db::KeepsOwnOrder(project));
    QCOMPARE(fixtures::rows(project, db::HeadingsQuery(true)),
             (QStringList{QStringLiteral("Europe"), QStringLiteral("Asia")}));
    QCOMPARE(fixtures::rows(project, db::SubHeadingsQuery(true) + QStringLiteral(" AND Slot = 'Asia'")),
             (QStringList{QStringLiteral("Asia|Rhine"), QStringLiteral("Asia|Mekong River")}));
    // The only difference left is the one item that was left out.
    QCOMPARE(texts(db::PlanMerge(project, b).items),
             QStringLiteral("[ ] New Note: Asia › Mekong (here the same Note is \"Mekong "
                            "River\": renamed in one of the copies?)"));
}

void TestMerge::otherFiles_refusedOrReadOnly()
{
    QTemporaryDir dir;
    const QString project = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(project);
    // Gives the MergeError message, or "merged" when PlanMerge throws nothing.
    const auto refusal = [&d](const QString& other) {
        try {
            db::PlanMerge(d, other);
        } catch (const db::MergeError& e) {
            return e.message();
        }
        return QStringLiteral("merged");
    };
    // A refused file is named by its file name alone, except when it does not exist or is a
    // folder; then the whole path is given.
    QCOMPARE(refusal(project), QStringLiteral("project.tdb is this project itself: choose the other copy."));
    QCOMPARE(refusal(dir.filePath(QStringLiteral("none.tdb"))),
             dir.filePath(QStringLiteral("none.tdb")) + QStringLiteral(" does not exist."));
    QCOMPARE(refusal(fixtures::writeFile(dir.filePath(QStringLiteral("text.tdb")), "not a database")),
             QStringLiteral("text.tdb is not a Thesaro ME project, or it is damaged."));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.tdb")));
    QCOMPARE(refusal(dir.filePath(QStringLiteral("folder.tdb"))),
             dir.filePath(QStringLiteral("folder.tdb"))
                 + QStringLiteral(" cannot be merged: it is a folder, not a file."));
    // A name holding the replacement character U+FFFD is refused with a message about UTF-8.
    QVERIFY(refusal(dir.filePath(QStringLiteral("caf\uFFFD.tdb"))).contains(QStringLiteral("is not UTF-8 text")));
    // A copy with the journal of a change that stopped half way, which a reader may not undo.
    const QString source = fixtures::newProject(dir.path(), QStringLiteral("source.tdb"));
    // The sqlite3 tool runs in the folder. It keeps a rollback journal with a 2-page cache,
    // inserts 2000 rows, and while the transaction is still open copies the file and its journal
    // to hot.tdb before rolling back.
    child::Start halfWay = child::inFolder(dir.path());
    halfWay.input = "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN;\n"
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                    "INSERT INTO Notes (Slot, \"Key\", Note) SELECT 'a', 'k' || x, hex(randomblob(200)) FROM c;\n"
                    ".system cp source.tdb hot.tdb; cp source.tdb-journal hot.tdb-journal\nROLLBACK;\n";
    const child::Run halfDone = child::run(QStringLiteral("sqlite3"), {source}, halfWay);
    QVERIFY2(halfDone.status == 0, qPrintable(halfDone.err));
    // A non-empty journal beside hot.tdb shows the copy really has a hot journal.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("hot.tdb-journal"))).size() > 0);
    // The refusal text is printed on failure, since only its opening words are checked.
    QVERIFY2(refusal(dir.filePath(QStringLiteral("hot.tdb")))
                 .startsWith(QStringLiteral("hot.tdb was left half changed by a program that stopped")),
             qPrintable(refusal(dir.filePath(QStringLiteral("hot.tdb")))));
    // A view where a table belongs would run SQL text written into the file.
    const QString trap = fixtures::newProject(dir.path(), QStringLiteral("trap #1 ?x=%20.tdb"));
    // Links is replaced by a view. The file name holds #, ? and %20, which have meaning in SQLite
    // URI file names, and the message has to show the name as it is.
    fixtures::open(trap).execute(QStringLiteral("DROP TABLE Links"));
    fixtures::open(trap).execute(QStringLiteral("CREATE VIEW Links AS SELECT 'a' AS KeyFrom, 'b' AS KeyTo"));
    QCOMPARE(
        refusal(trap),
        QStringLiteral("trap #1 ?x=%20.tdb is not a Thesaro ME project, or it is damaged: it has no table Links."));
    // After the refusals, no database named "merging" may still be attached to this project's
    // connection.
    QVERIFY(d.openCursor(QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = 'merging'")).next() == false);

    // An older copy without plain text: the Note's text is made here; the copy is not written.
    const QString older = fixtures::olderProject(dir.path());
    // The older copy holds a Note with rich text only, whose text contains characters that markup
    // must escape.
    fixtures::open(older).execute(QStringLiteral("INSERT INTO Notes (Slot, \"Key\", Note) VALUES ('Δ', 'Ωmega', ?)"),
                                  {fixtures::rtf(QStringLiteral("Ωmega <&> \"quoted\""))});
    // The older copy is read-only, so its missing plain text has to be made here and cannot be
    // written into it.
    QFile::setPermissions(older, QFile::ReadOwner);
    const db::MergeResult result = mergeChosen(project, older);
    // One Note is written, and its plain text reads exactly as typed, with <&> and the quotes
    // intact.
    QCOMPARE(result.written, 1);
    QCOMPARE(notesOf(project), QStringLiteral("Δ|Ωmega|Ωmega <&> \"quoted\""));
}

void TestMerge::commandLine_dryRunListsWhatIsWritten()
{
    QTemporaryDir dir;
    const auto [a, b] = twoCopies(
        dir, {QStringLiteral("UPDATE Notes SET Note = 'd1', TextNote = 'd1' WHERE \"Key\" = 'Danube'")},
        {QStringLiteral("UPDATE Notes SET Note = 'd2', TextNote = 'd2' WHERE \"Key\" = 'Danube'"),
         QStringLiteral("INSERT INTO Notes (Slot, \"Key\", Note, TextNote) VALUES ('Europe', 'Elbe', 'e', 'e')"),
         QStringLiteral("INSERT INTO Links VALUES ('Elbe', 'Danube')"),
         QStringLiteral("UPDATE tblThesaro SET Title = 'Rivers of the World'")});
    // Runs the program in the temporary folder and returns its exit status with its combined
    // output and error text.
    const auto thesaro = [&dir](const QStringList& arguments) {
        const child::Run r = child::thesaro(arguments, child::inFolder(dir.path()));
        return std::pair{r.status, r.outAndErr()};
    };
    // The other copy is given by its bare file name, found relative to the working folder, and the
    // report names it that way.
    const QString other = QFileInfo(b).fileName();
    const auto [status, report] = thesaro({QStringLiteral("merge"), a, other, QStringLiteral("--dry-run")});
    QCOMPARE(status, 0);
    // Items are numbered from 1 in the dry run; --take and --leave use those numbers. The changed
    // Danube comes in under a new name and is chosen by default, while the Title is not.
    QCOMPARE(
        report,
        QStringLiteral(
            "4 difference(s) with %1; [x] is merged unless left out with --leave, [ ] only when taken with --take:\n"
            "   1 [x] New Note: Europe › Elbe\n"
            "   2 [x] Different Note in each copy: Europe › Danube (the other copy's comes in as \"Danube (other "
            "copy)\", linked to it)\n"
            "   3 [x] New Link: Elbe ↔ Danube\n"
            "   4 [ ] Title: \"Rivers of the World\" (this project's is \"Rivers\")")
            .arg(other));
    // A dry run writes nothing, so a still has only its own change to Danube.
    QCOMPARE(notesOf(a), QStringLiteral("Asia|Mekong|m\nEurope|Danube|d1\nEurope|Rhine|r")); // a dry run writes nothing

    // A non-number ("x") or a number beyond the 4 items ends with status 2.
    QCOMPARE(thesaro({QStringLiteral("merge"), a, other, QStringLiteral("--take"), QStringLiteral("x")}).first, 2);
    QCOMPARE(thesaro({QStringLiteral("merge"), a, other, QStringLiteral("--leave"), QStringLiteral("5")}).first, 2);
    // Leaving out the new Note leaves its Link out too, and says so.
    QCOMPARE(
        thesaro({QStringLiteral("merge"), a, other, QStringLiteral("--leave"), QStringLiteral("1"),
                 QStringLiteral("--take"), QStringLiteral("4")}),
        (std::pair{0, QStringLiteral(
                          "Merged 2 difference(s) from %1. 1 Link(s) left out: a Sub-Heading they join was not merged.")
                          .arg(other)}));
    // With the new Note left out and the Title taken, items 2 and 4 are written: the other Danube
    // with its Link, and the new Title. The Link to Elbe is left out because Elbe was not merged.
    QCOMPARE(notesOf(a),
             QStringLiteral("Asia|Mekong|m\nEurope|Danube|d1\nEurope|Danube (other copy)|d2\nEurope|Rhine|r"));
    QCOMPARE(linksOf(a), QStringLiteral("Danube|Danube (other copy)\nDanube|Rhine"));
    QCOMPARE(child::sqlite3(a, QStringLiteral("SELECT Title FROM tblThesaro")), QStringLiteral("Rivers of the World"));
    // The next dry run offers only the new Note and its Link, now numbered 1 and 2, and ends with
    // what only this project holds.
    QCOMPARE(
        thesaro({QStringLiteral("merge"), a, other, QStringLiteral("--dry-run")}).second,
        QStringLiteral(
            "2 difference(s) with %1; [x] is merged unless left out with --leave, [ ] only when taken with --take:\n"
            "   1 [x] New Note: Europe › Elbe\n"
            "   2 [x] New Link: Elbe ↔ Danube\n"
            "This project also holds 1 Note(s), 1 Link(s) and 0 source(s) that the other copy lacks (new here, "
            "or deleted there): the merge keeps them.")
            .arg(other));
}

// A project in a folder that takes no new file (SQLite's journal) is not merged into, and
// the writer is told why. Root may write anywhere: it runs the program as nobody.
void TestMerge::readOnlyFolder_saidInPlainWords()
{
    QTemporaryDir dir;
    // Others may enter the temporary folder but not write to it, so a user other than the owner
    // can reach the shared folder inside it.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString folder = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString project = fixtures::newProject(folder, QStringLiteral("p.tdb"));
    const QString other = folder + QStringLiteral("/o.tdb");
    QVERIFY(QFile::copy(project, other));
    fixtures::addNote(fixtures::open(other), QStringLiteral("H"), QStringLiteral("new"), QStringLiteral("x"));
    // Both project files are writable by anyone, so only the folder stops the journal from being
    // created.
    for (const QString& file : {project, other})
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther));
    // The shared folder takes no new file from anyone.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther));
    const QString thesaro = child::thesaroPath();
    const bool root = ::geteuid() == 0;
    // When run as root, the program is started through setpriv under another user id, with no
    // extra groups, so file modes apply to it.
    const QString program = root ? QStringLiteral("setpriv") : thesaro;
    const QStringList command = root ? QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                   QStringLiteral("--clear-groups"), thesaro}
                                     : QStringList{};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder);
    const auto run = [&](const QStringList& arguments) {
        const child::Run r = child::run(program, command + arguments, child::withEnvironment(env));
        return std::pair{r.status, r.err};
    };
    // A dry run that fails means the program cannot be run this way from here, and the test is
    // skipped and not failed.
    if (run({QStringLiteral("merge"), project, other, QStringLiteral("--dry-run")}).first != 0)
        QSKIP("the program cannot be run as another user from where it was built");
    const auto [status, err] = run({QStringLiteral("merge"), project, other});
    // The real merge ends with status 1, says in its error text that the folder cannot be written,
    // and leaves the project with no Notes.
    QCOMPARE(status, 1);
    QVERIFY2(err.startsWith(QStringLiteral("Nothing was merged: the folder of p.tdb cannot be written (")),
             qPrintable(err));
    QCOMPARE(child::sqlite3(project, QStringLiteral("SELECT COUNT(*) FROM Notes")), QStringLiteral("0"));
}

// Spelling's own words only add, each way, and then nothing differs.
void TestMerge::projectWords_comeAlong()
{
    // Two identical copies, to which project words are then added.
    QTemporaryDir dir;
    const auto [a, b] = twoCopies(dir, {}, {});
    // a has "rivver". b has "Ελλάδα" and "rivver", so only "Ελλάδα" is offered, and it is chosen
    // by default.
    db::AddProjectWord(fixtures::open(a), QStringLiteral("rivver"));
    db::AddProjectWord(fixtures::open(b), QStringLiteral("Ελλάδα"));
    db::AddProjectWord(fixtures::open(b), QStringLiteral("rivver"));
    QCOMPARE(texts(db::PlanMerge(fixtures::open(a), b).items),
             QStringLiteral("[x] Spelling: the project's word \"Ελλάδα\""));
    // One word is written and "rivver" is not added twice, so a holds both words.
    QCOMPARE(mergeChosen(a, b).written, 1);
    QCOMPARE(db::ProjectWords(fixtures::open(a)), (QStringList{QStringLiteral("rivver"), QStringLiteral("Ελλάδα")}));
    // After the merge both copies hold the same words, so neither plan has anything more to offer.
    QCOMPARE(texts(db::PlanMerge(fixtures::open(a), b).items), QString());
    QCOMPARE(texts(db::PlanMerge(fixtures::open(b), a).items), QString());
}

// Runs the merge tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
