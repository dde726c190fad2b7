/*
 * Drives db::backups through a fresh project in a temporary folder for each test. init points the
 * backup folder setting into that folder and seeds one title row and one note. Each test then
 * calls EnsureIdentity before MakeBackup, List or Restore, because a project without an identity
 * gets no backup. Times come from at(), so every backup has a fixed, ordered timestamp and pruning
 * by day can be checked exactly. The settings live in the program's shared settings, so cleanup
 * removes the whole Backups group after every test.
 */
#include "db/backups.h"
#include "db/folders.h"
#include "db/projectsettings.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace backups = db::backups;
using db::maintenance::MaintenanceError;

// Automatic backups: written only when the project changed, kept by the project's identity
// wherever its file goes, pruned to the newest few and one a day, and never pushed out by
// a damaged or emptied project; a restore keeps the project as it was first.
class TestBackups : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a new temporary folder; resetting the pointer deletes the previous test's
        // folder with everything in it.
        dir_ = std::make_unique<QTemporaryDir>();
        db::programSettings()->setValue(QStringLiteral("Backups/Folder"), dir_->filePath(QStringLiteral("Backups")));
        // The name holds an ampersand and angle brackets; the checks below expect backup file
        // names to start with this base name exactly as written.
        path_ = fixtures::newProject(dir_->path(), QStringLiteral("Essay & <Draft>.tdb"));
        const jet::Database d = fixtures::open(path_);
        fixtures::addTitleRow(d, QStringLiteral("Backed up"));
        fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Nile"), QStringLiteral("Long"));
    }
    // Without this, the folder path and any limits a test sets would stay in the program settings
    // and reach the next test.
    void cleanup() { db::programSettings()->remove(QStringLiteral("Backups")); }

    void onlyAProjectThatChanged_isBackedUp()
    {
        // A fresh project has no identity yet, so no backup is made.
        QCOMPARE(backups::MakeBackup(path_, at(0)).outcome, backups::Outcome::NoIdentity);
        backups::EnsureIdentity(fixtures::open(path_));
        const backups::Result first = backups::MakeBackup(path_, at(0));
        QCOMPARE(first.outcome, backups::Outcome::Written);
        // Nothing changed since the backup at hour 0, so no second copy is written.
        QCOMPARE(backups::MakeBackup(path_, at(1)).outcome, backups::Outcome::Unchanged);
        addNote(QStringLiteral("Danube"));
        QCOMPARE(backups::MakeBackup(path_, at(2)).outcome, backups::Outcome::Written);
        const QList<backups::Backup> list = backups::List(path_);
        QCOMPARE(list.size(), 2);
        // List returns the newest first: index 0 is the backup taken after Danube was added, so it
        // counts two notes.
        QCOMPARE(list[0].notes, 2);
        QCOMPARE(list[1].notes, 1);
        QCOMPARE(list[1].path, first.path);
        QVERIFY(QFileInfo(first.path).fileName().startsWith(QLatin1String("Essay & <Draft> ")));
        // Backups are not kept in a folder beside the project named after its file.
        QVERIFY(!QFileInfo(first.path).absolutePath().startsWith(dir_->path() + QStringLiteral("/Essay")));
        // Moved and renamed, the project keeps its backups.
        const QString moved = dir_->filePath(QStringLiteral("moved.tdb"));
        // Only the file moves; List still finds both backups through the identity stored inside
        // the project.
        QVERIFY(QFile::rename(path_, moved));
        QCOMPARE(backups::List(moved).size(), 2);
    }

    // A week of writing, a change every three hours: the newest five, and the newest of
    // each of the last seven days.
    void aWeekOfChanges_keepsTheNewestAndOneADay()
    {
        backups::EnsureIdentity(fixtures::open(path_));
        // Hours 0 to 213 in steps of 3 give 72 backups, each after a new note so none is
        // Unchanged; the last, at(213), falls on day 9 at 21:00.
        for (int hour = 0; hour < 9 * 24; hour += 3) {
            addNote(QStringLiteral("Note %1").arg(hour));
            QCOMPARE(backups::MakeBackup(path_, at(hour)).outcome, backups::Outcome::Written);
        }
        // With Latest and Days left unset, the expected list is the five newest of day 9, then the
        // last backup of each day from 8 back to 3; with day 9 that makes seven days.
        QStringList kept;
        for (const backups::Backup& b : backups::List(path_))
            kept << b.when.toString(QStringLiteral("d HH"));
        QCOMPARE(kept,
                 (QStringList{"9 21", "9 18", "9 15", "9 12", "9 09", "8 21", "7 21", "6 21", "5 21", "4 21", "3 21"}));
    }

    void damagedOrEmptiedProject_neverPushesOutAGoodBackup()
    {
        backups::EnsureIdentity(fixtures::open(path_));
        // One latest and no daily backups, so ordinary pruning would leave only a single backup.
        db::programSettings()->setValue(QStringLiteral("Backups/Latest"), 1);
        db::programSettings()->setValue(QStringLiteral("Backups/Days"), 0);
        QCOMPARE(backups::MakeBackup(path_, at(0)).outcome, backups::Outcome::Written);
        fixtures::open(path_).execute(QStringLiteral("DELETE FROM Notes"));
        const backups::Result emptied = backups::MakeBackup(path_, at(1));
        // A project whose notes were all deleted is still backed up, but the earlier good backup
        // is not pruned, so two remain.
        QCOMPARE(emptied.outcome, backups::Outcome::Kept);
        QCOMPARE(backups::List(path_).size(), 2);
        // Damaged: nothing is written, nothing removed.
        QFile file(path_);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwrites 4096 bytes in the middle of the file to damage it.
        file.seek(file.size() / 2);
        file.write(QByteArray(4096, '\xff'));
        file.close();
        // The damage is reported as MaintenanceError instead of a backup being made.
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, backups::MakeBackup(path_, at(2)));
        QCOMPARE(backups::List(path_).size(), 2);
    }

    // An identity is the program's own form: a project cannot lead the backups elsewhere.
    void identityFromTheProject_namesNoOtherFolder()
    {
        // A path-like identity written into the project counts as no identity, and nothing named
        // escape is created in the temporary folder.
        db::SetProjectSetting(fixtures::open(path_), QStringLiteral("ProjectIdentity"), QStringLiteral("../../escape"));
        QCOMPARE(backups::MakeBackup(path_, at(0)).outcome, backups::Outcome::NoIdentity);
        QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("escape"))));
        // EnsureIdentity replaces the refused value with one of its own, after which backups are
        // written again.
        const QString given = backups::EnsureIdentity(fixtures::open(path_));
        QVERIFY(given != QLatin1String("../../escape"));
        QCOMPARE(backups::MakeBackup(path_, at(0)).outcome, backups::Outcome::Written);
    }

    void restore_replacesTheProjectAndCanBeUndone()
    {
        backups::EnsureIdentity(fixtures::open(path_));
        // This backup is taken before Danube is added, so it holds only Nile.
        const QString old = backups::MakeBackup(path_, at(0)).path;
        addNote(QStringLiteral("Danube"));
        // Restore first backs up the current project and returns that backup's path, which is why
        // List then holds two.
        const QString before = backups::Restore(path_, old, at(1));
        QCOMPARE(notes(), QStringList{QStringLiteral("Nile")});
        QCOMPARE(backups::List(path_).size(), 2);
        // Restoring the returned backup undoes the first restore and brings Danube back.
        backups::Restore(path_, before, at(2));
        QCOMPARE(notes(), (QStringList{QStringLiteral("Danube"), QStringLiteral("Nile")}));
    }

private:
    // Every time is a fixed midnight plus whole hours; the qint64 cast keeps the seconds in 64-bit
    // arithmetic.
    static QDateTime at(int hours) { return QDateTime(QDate(2026, 12, 1), QTime(0, 0)).addSecs(qint64(hours) * 3600); }
    // Each helper opens its own connection to the project file.
    void addNote(const QString& key) { fixtures::addNote(fixtures::open(path_), QStringLiteral("Rivers"), key); }
    QStringList notes() const
    {
        return fixtures::rows(fixtures::open(path_), QStringLiteral("SELECT \"Key\" FROM Notes ORDER BY 1"));
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
