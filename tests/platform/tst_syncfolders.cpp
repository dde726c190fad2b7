/*
 * Tests the file helpers for projects kept in synced or shared folders. Conflict copies are found
 * by their names beside the project, and MoveAside moves a file into a subfolder under a name not
 * yet taken. SyncedFolderOf reads mount table text, passed in as a string, together with marker
 * files in the folder above the project. LockFile writes, reads and removes a lock beside the
 * project. Each test works in its own temporary directory, so no state carries over between them.
 */
#include "platform/files/lockfile.h"
#include "platform/files/syncfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opening for writing creates an empty file. A failing QVERIFY here returns from this helper only,
// but the test is still recorded as failed.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Builds one line in the kernel's mountinfo layout, where the mount point is the fifth field and
// the file system type and the source follow the lone dash.
QString mountLine(const QString& point, const QString& type, const QString& source)
{
    return QStringLiteral("36 35 98:0 / %1 rw,noatime master:1 - %2 %3 rw\n").arg(point, type, source);
}

} // namespace

class TestSyncFolders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conflictCopies_foundByEachProgramsNames_data();
    void conflictCopies_foundByEachProgramsNames();
    void moveAside_neverOverwrites();
    void sharedFolders_fromMountsAndMarkers_data();
    void sharedFolders_fromMountsAndMarkers();
    void lockFile_namesTheHolderUntilItLetsGo();
};

// Each row names one file put beside a project whose base name holds accented letters and
// guillemets and ends in .tdb. The file must be reported as a conflict copy exactly when copy is
// true. Names that keep the base but add other words, change the ending, or add .lock must not be
// reported.
void TestSyncFolders::conflictCopies_foundByEachProgramsNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("copy");
    QTest::newRow("Syncthing") << "Thèse «1».sync-conflict-20261214-101010-ABCDEFG.tdb" << true;
    QTest::newRow("Syncthing, older") << "Thèse «1».sync-conflict-20261214-101010.tdb" << true;
    QTest::newRow("Nextcloud") << "Thèse «1» (conflicted copy 2026-12-14 101010).tdb" << true;
    QTest::newRow("ownCloud, older") << "Thèse «1»_conflict-20261214-101010.tdb" << true;
    QTest::newRow("Dropbox") << "Thèse «1» (Ann's conflicted copy 2026-12-14).tdb" << true;
    QTest::newRow("Dropbox, again that day") << "Thèse «1» (Ann's conflicted copy 2026-12-14 (1)).tdb" << true;
    QTest::newRow("OneDrive") << "Thèse «1»-DESKTOP-7Q2KX.tdb" << true;
    QTest::newRow("OneDrive, with the user") << "Thèse «1»-ann-LAPTOP.tdb" << true;
    QTest::newRow("OneDrive on Linux") << "Thèse «1»-laptop-safeBackup-0001.tdb" << true;
    QTest::newRow("Google Drive") << "Thèse «1» (1).tdb" << true;
    QTest::newRow("another project") << "Thèse «1» notes.tdb" << false;
    QTest::newRow("a draft by its name") << "Thèse «1»-draft.tdb" << false;
    QTest::newRow("a backup") << "Thèse «1».bak" << false;
    QTest::newRow("another ending") << "Thèse «1» (conflicted copy 2026-12-14 101010).txt" << false;
    QTest::newRow("the lock") << "Thèse «1».tdb.lock" << false;
}

void TestSyncFolders::conflictCopies_foundByEachProgramsNames()
{
    QFETCH(QString, name);
    QFETCH(bool, copy);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Thèse «1».tdb"));
    touch(project);
    touch(dir.filePath(name));
    // The folder holds only the project and the one named file, so the result is either that
    // file's full path or empty, and the project itself is never listed.
    QCOMPARE(files::ConflictCopiesOf(project), copy ? QStringList{dir.filePath(name)} : QStringList());
}

void TestSyncFolders::moveAside_neverOverwrites()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("P.sync-conflict-20261214-101010-ABCDEFG.tdb");
    touch(dir.filePath(name));
    // The target folder is taken relative to the moved file's folder and is made when needed, and
    // the file keeps its own name.
    QCOMPARE(files::MoveAside(dir.filePath(name), QStringLiteral("merged")),
             dir.filePath(QStringLiteral("merged/") + name));
    touch(dir.filePath(name)); // the same name, another day
    // The second move of the same name finds that name taken, so " 2" goes in before the ending,
    // and the count below confirms that both files remain.
    QCOMPARE(files::MoveAside(dir.filePath(name), QStringLiteral("merged")),
             dir.filePath(QStringLiteral("merged/P.sync-conflict-20261214-101010-ABCDEFG 2.tdb")));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("merged"))).entryList(QDir::Files).size(), 2);
    // A source that does not exist yields nullopt instead of a path.
    QCOMPARE(files::MoveAside(dir.filePath(QStringLiteral("gone.tdb")), QStringLiteral("merged")), std::nullopt);
}

// Each row gives mount table text, a marker file name and the expected description, where an empty
// description means the folder counts as unshared.
void TestSyncFolders::sharedFolders_fromMountsAndMarkers_data()
{
    QTest::addColumn<QString>("mounts"); // %1: the project's folder
    QTest::addColumn<QString>("marker"); // made in the folder above the project's
    QTest::addColumn<QString>("shared");
    const QString root = mountLine(QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sda1"));
    QTest::newRow("a local disk") << root << ""
                                  << "";
    QTest::newRow("NFS") << root
                                + mountLine(QStringLiteral("%1"), QStringLiteral("nfs4"),
                                            QStringLiteral("server:/home"))
                         << ""
                         << "a network file system (nfs4)";
    QTest::newRow("rclone") << root
                                   + mountLine(QStringLiteral("%1"), QStringLiteral("fuse.rclone"),
                                               QStringLiteral("gdrive:"))
                            << ""
                            << "a folder another program provides (rclone)";
    // A FUSE mount backed by a local block device counts as unshared, unlike a FUSE mount of a
    // remote.
    QTest::newRow("a local disk through FUSE")
        << root + mountLine(QStringLiteral("%1"), QStringLiteral("fuseblk"), QStringLiteral("/dev/sdb1")) << ""
        << "";
    // A share mounted further up holds the folder; one mounted beside it does not.
    QTest::newRow("SMB above") << root
                                      + mountLine(QStringLiteral("%1/.."), QStringLiteral("cifs"),
                                                  QStringLiteral("//nas/docs"))
                               << ""
                               << "a network file system (cifs)";
    // This mount point is the folder's escaped path with an x appended. It shares the folder's
    // text as a prefix but is a sibling, so containment must be decided by whole path parts.
    QTest::newRow("SMB beside") << root
                                       + mountLine(QStringLiteral("%1x"), QStringLiteral("cifs"),
                                                   QStringLiteral("//nas/docs"))
                                << ""
                                << "";
    // Marker rows add no mount: the file in the folder above the project is enough to name the
    // program.
    QTest::newRow("Syncthing") << root << ".stfolder"
                               << "Syncthing";
    QTest::newRow("Nextcloud") << root << "._sync_5a3b.db"
                               << "Nextcloud or ownCloud";
    QTest::newRow("Dropbox") << root << ".dropbox"
                             << "Dropbox";
}

void TestSyncFolders::sharedFolders_fromMountsAndMarkers()
{
    QFETCH(QString, mounts);
    QFETCH(QString, marker);
    QFETCH(QString, shared);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("top/my notes")));
    const QString folder = dir.filePath(QStringLiteral("top/my notes"));
    if (!marker.isEmpty())
        touch(dir.filePath(QStringLiteral("top/") + marker));
    QString escaped = folder;
    escaped.replace(QLatin1Char(' '), QStringLiteral("\\040")); // as the kernel writes it
    // "%1/.." must be replaced first, because replacing "%1" first would turn it into the escaped
    // folder followed by "/..", a mount point the kernel never writes.
    mounts.replace(QStringLiteral("%1/.."), QFileInfo(folder).absolutePath()).replace(QStringLiteral("%1"), escaped);
    const std::optional<QString> found = files::SyncedFolderOf(folder + QStringLiteral("/P.tdb"), mounts);
    // nullopt becomes an empty string, so rows that expect no share compare equal to "".
    QCOMPARE(found.value_or(QString()), shared);
}

void TestSyncFolders::lockFile_namesTheHolderUntilItLetsGo()
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("P.tdb"));
    const QString lockPath = files::LockFile::pathFor(project);
    QCOMPARE(lockPath, project + QStringLiteral(".lock"));
    {
        // hold returns a shared pointer, and the lock file exists while a holder is alive.
        const std::shared_ptr<files::LockFile> view = files::LockFile::hold(project, QStringLiteral("Thesaro ME"));
        QVERIFY(QFile::exists(lockPath));
        // heldByOther looks past a lock that this process holds, so whoever opens a project is not
        // warned about itself.
        QCOMPARE(files::LockFile::heldByOther(project), std::nullopt); // this program's own
        {
            const std::shared_ptr<files::LockFile> next =
                files::LockFile::hold(project, QStringLiteral("Thesaro ME")); // a view replacing another
        }
        // Releasing the second holder leaves the file in place while the first still holds it, and
        // the file goes only once both holders are gone.
        QVERIFY(QFile::exists(lockPath));
    }
    QVERIFY(!QFile::exists(lockPath));

    // Another device's lock names it; a lock of this device whose program is gone means nothing.
    const auto writeLock = [&lockPath](const QString& device, qint64 pid) {
        QFile f(lockPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes a lock in the key: value layout the reader parses, with device, user, pid and a
        // UTC time.
        f.write(QStringLiteral(
                    "Thesaro ME has this project open.\ndevice: %1\nuser: ann\npid: %2\nsince: 2026-12-14T09:30:00Z\n")
                    .arg(device)
                    .arg(pid)
                    .toUtf8());
    };
    writeLock(QStringLiteral("laptop-ΑΒΓ"), 1);
    const std::optional<files::LockHolder> holder = files::LockFile::heldByOther(project);
    QVERIFY(holder);
    QCOMPARE(holder->device, QStringLiteral("laptop-ΑΒΓ"));
    QCOMPARE(holder->user, QStringLiteral("ann"));
    // The since value is read as UTC, matching the Z suffix written above.
    QCOMPARE(holder->since, QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC));
    writeLock(QSysInfo::machineHostName(), 2147480000); // beyond any process number
    QCOMPARE(files::LockFile::heldByOther(project), std::nullopt);
    // Process 1 always runs on a Unix system, so a lock naming this host and pid 1 counts as held
    // by another program.
    writeLock(QSysInfo::machineHostName(), 1); // a program of this device still running
    QVERIFY(files::LockFile::heldByOther(project));

    // Opened here anyway and then taken over by the other device: its lock stays.
    {
        const std::shared_ptr<files::LockFile> mine = files::LockFile::hold(project, QStringLiteral("Thesaro ME"));
        // The lock now names another device, so when mine goes out of scope it must not remove a
        // lock it no longer owns.
        writeLock(QStringLiteral("laptop"), 7);
    }
    QVERIFY(QFile::exists(lockPath));
}

QTEST_GUILESS_MAIN(TestSyncFolders)
#include "tst_syncfolders.moc"
