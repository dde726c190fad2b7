/*
 * Tests a project that follows an outside reference file in BibTeX, RIS or JSON form.
 * FollowReferenceFile imports the file's sources into tblSources and records the file as the
 * followed one. UpdateFromReferenceFile reads that file again and adds, updates and removes
 * sources. Sources that Notes still cite are kept and listed by SourcesNoLongerInFile. A file that
 * cannot be read or parsed throws SourceFileError and leaves the sources and the followed file as
 * they were. The command-line tool and Repair are checked against the same stored state.
 */
#include "childprocess.h"
#include "db/maintenance.h"
#include "db/referencefile.h"
#include "fixtures.h"
#include "sources/referencefile.h"
#include "sources/sourcefiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Joins the entries as UTF-8, one per line.
QByteArray bib(const QStringList& entries)
{
    QByteArray text;
    for (const QString& e : entries)
        text += e.toUtf8() + '\n';
    return text;
}

const QString kSmith = QStringLiteral("@book{Smith2001, author = {Smith, Ann}, title = {Rivers}, year = {2001}}");
const QString kSmithRetitled =
    QStringLiteral("@book{Smith2001, author = {Smith, Ann}, title = {Rivers and Seas}, year = {2001}}");
const QString kJones =
    QStringLiteral("@article{Jones, author = {Jones, Bob}, title = {On Lakes}, journal = {Water}, year = {1999}}");
const QString kLee = QStringLiteral("@book{Lee, author = {Lee, Kim}, title = {Deltas}, year = {2012}}");

} // namespace

class TestReferenceFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void followedFile_staysInStepAndNeverDropsACitedSource();
    void unreadableFile_changesNothing_data();
    void unreadableFile_changesNothing();
    void anotherFile_startsAfresh();
    void commandLine_followsAndUpdates();
    void repair_keepsWhatIsFollowed();

private:
    QStringList sources() const
    {
        return fixtures::rows(fixtures::open(project_),
                              QStringLiteral("SELECT SourceShortName, SourceTitle FROM tblSources ORDER BY 1"));
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        return fixtures::writeFile(dir_->filePath(name), bytes);
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString project_;
};

void TestReferenceFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    project_ = fixtures::newProject(dir_->path());
    const jet::Database d = fixtures::open(project_);
    // "Mine" is typed by hand, and the Note cites "JONES" in capitals, which still keeps the
    // file's "Jones".
    d.execute(QStringLiteral("INSERT INTO tblSources (SourceShortName, SourceTitle) VALUES ('Mine', 'Typed by hand')"));
    d.execute(QStringLiteral(
        "INSERT INTO Notes (\"Date\", Slot, \"Key\", SourceShortName) VALUES ('2026-01-02', 'H', 'S', 'JONES')"));
}

void TestReferenceFile::followedFile_staysInStepAndNeverDropsACitedSource()
{
    const jet::Database d = fixtures::open(project_);
    const QString file = write(QStringLiteral("refs.bib"), bib({kSmith, kJones, kLee}));
    const db::ReferenceUpdate first = sources::FollowReferenceFile(d, file);
    QCOMPARE(first.added, 3);
    QCOMPARE(sources::ReferenceUpdateText(file, first), QStringLiteral("refs.bib: 3 source(s) added."));
    QCOMPARE(db::FollowedFile(d), file);
    // For the article, the stored SourceTitle is its journal, "Water", not its title.
    QCOMPARE(sources(), QStringList({"Jones|Water", "Lee|Deltas", "Mine|Typed by hand", "Smith2001|Rivers"}));

    // The reference manager retitles one source and drops two, one of them cited.
    write(QStringLiteral("refs.bib"), bib({kSmithRetitled}));
    // Smith2001 is retitled, Lee is removed, and Jones is kept because a Note cites it.
    const db::ReferenceUpdate second = *sources::UpdateFromReferenceFile(d);
    QCOMPARE(second.updated, 1);
    QCOMPARE(second.removed, 1);
    QCOMPARE(second.kept, QStringList{"Jones"});
    QCOMPARE(sources::ReferenceUpdateText(file, second),
             QStringLiteral(
                 "refs.bib: 1 updated, 1 removed, 1 no longer in the file but kept, as Notes cite them (Jones)."));
    QCOMPARE(sources(), QStringList({"Jones|Water", "Mine|Typed by hand", "Smith2001|Rivers and Seas"}));
    QCOMPARE(db::SourcesNoLongerInFile(d), QStringList{"Jones"});

    // Unchanged, the file changes nothing; back in the file, a kept source follows it again.
    QVERIFY(!sources::UpdateFromReferenceFile(d)->any());
    write(QStringLiteral("refs.bib"), bib({kSmithRetitled, kJones}));
    // Jones is back in the file with the same content, so nothing counts as changed, yet it leaves
    // the no-longer-in-file list.
    QVERIFY(!sources::UpdateFromReferenceFile(d)->any());
    QCOMPARE(db::SourcesNoLongerInFile(d), QStringList());
    // A source the writer typed is never the file's, whatever it holds.
    QCOMPARE(sources().filter(QStringLiteral("Mine")), QStringList{"Mine|Typed by hand"});
}

void TestReferenceFile::unreadableFile_changesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // none: the file is gone
    QTest::addColumn<QString>("message");
    QTest::newRow("gone") << "refs.bib" << QByteArray() << "could not be read";
    QTest::newRow("written half") << "refs.bib" << QByteArray("@book{Smith2001, title = {Riv") << "never closed";
    QTest::newRow("emptied") << "refs.bib" << QByteArray("\n") << "holds no BibTeX sources";
}

void TestReferenceFile::unreadableFile_changesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const jet::Database d = fixtures::open(project_);
    const QString file = write(QStringLiteral("refs.bib"), bib({kSmith, kLee}));
    sources::FollowReferenceFile(d, file);
    const QStringList before = sources();
    QFile::remove(file);
    // The "gone" row writes nothing, so the followed file stays deleted.
    if (!content.isEmpty())
        write(name, content);
    try {
        sources::UpdateFromReferenceFile(d);
        QFAIL("the file was taken");
    } catch (const sources::SourceFileError& e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(message), e.what());
    }
    QCOMPARE(sources(), before);
    // A failed update also leaves the followed file as it was.
    QCOMPARE(db::FollowedFile(d), file);
}

void TestReferenceFile::anotherFile_startsAfresh()
{
    const jet::Database d = fixtures::open(project_);
    sources::FollowReferenceFile(d, write(QStringLiteral("old.bib"), bib({kSmith, kLee})));
    const QString json =
        write(QStringLiteral("new.json"), R"([{"id": "Lee", "type": "book", "title": "Deltas Again"}])");
    const db::ReferenceUpdate update = sources::FollowReferenceFile(d, json);
    // Lee is matched by its id across files and takes the new title.
    QCOMPARE(update.updated, 1);
    QCOMPARE(update.removed, 0); // the old file's sources stay, as the project's own
    QCOMPARE(sources(), QStringList({"Lee|Deltas Again", "Mine|Typed by hand", "Smith2001|Rivers"}));
    QCOMPARE(db::FollowedFile(d), json);
    // Following the same file again changes nothing.
    QCOMPARE(sources::FollowReferenceFile(d, json).any(), false);
}

void TestReferenceFile::commandLine_followsAndUpdates()
{
    const auto run = [](const QStringList& args) {
        const child::Run r = child::thesaro(args);
        // Pairs the exit status with the joined output and error text.
        return std::pair{r.status, r.outAndErr()};
    };
    // Updating before any file is followed fails with status 1.
    QCOMPARE(run({QStringLiteral("sources"), QStringLiteral("update"), project_}).first, 1);
    const QString file = write(QStringLiteral("refs.ris"), "TY  - BOOK\nID  - Ris1\nTI  - Pages\nER  - \n");
    QCOMPARE(run({QStringLiteral("sources"), QStringLiteral("follow"), project_, file}),
             std::pair(0, QStringLiteral("refs.ris: 1 source(s) added.")));
    // Without the closing "ER" line the record is broken, so the update fails and the earlier
    // source stays.
    write(QStringLiteral("refs.ris"), "TY  - BOOK\nID  - Ris1\nTI  - Pages\n");
    const auto broken = run({QStringLiteral("sources"), QStringLiteral("update"), project_});
    QCOMPARE(broken.first, 1);
    QVERIFY2(broken.second.endsWith(QStringLiteral("Nothing was changed.")), qPrintable(broken.second));
    QCOMPARE(sources().filter(QStringLiteral("Ris1")), QStringList{"Ris1|Pages"});
}

void TestReferenceFile::repair_keepsWhatIsFollowed()
{
    const QString file = write(QStringLiteral("refs.bib"), bib({kSmith, kJones}));
    sources::FollowReferenceFile(fixtures::open(project_), file);
    write(QStringLiteral("refs.bib"), bib({kSmith}));
    sources::UpdateFromReferenceFile(fixtures::open(project_));
    // Dropping this view is enough for Repair to report the project as damaged.
    fixtures::open(project_).execute(QStringLiteral("DROP VIEW qdfSlots")); // damaged
    const db::maintenance::RepairReport report = db::maintenance::Repair(project_);
    QVERIFY(report.damaged);
    QCOMPARE(report.tablesLeftOut, QStringList());
    const jet::Database d = fixtures::open(project_);
    // Repair keeps both the followed file and the list of kept sources.
    QCOMPARE(db::FollowedFile(d), file);
    QCOMPARE(db::SourcesNoLongerInFile(d), QStringList{"Jones"});
}

QTEST_GUILESS_MAIN(TestReferenceFile)
#include "tst_referencefile.moc"
