#include "db/datasheet.h"
#include "db/folders.h"
#include "db/maintenance.h"
#include "db/noteversions.h"
#include "db/outline.h"
#include "fixtures.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// A Note's earlier versions: kept by each save, bounded by age and number, following the
// Note through a rename, outliving its deletion for the same while, kept by Repair, and
// restored as one more save.
class TestNoteVersions : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        path_ = fixtures::newProject(dir_.path());
        const jet::Database d = fixtures::open(path_);
        fixtures::addTitleRow(d, QStringLiteral("Versions"));
        fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Nile"), QStringLiteral("First & <one>"));
    }
    void cleanup() { db::programSettings()->remove(QStringLiteral("Versions")); }

    void saves_keepWhatWasThere_renamesDoNot()
    {
        const jet::Database d = fixtures::open(path_);
        save(d, QStringLiteral("Second"), at(0));
        save(d, QStringLiteral("Third"), at(1));
        db::SheetChange rename;
        rename.subHeading = QStringLiteral("Blue Nile");
        db::WriteSheetRow(d, 1, rename, true);
        QCOMPARE(texts(d), (QStringList{QStringLiteral("Second"), QStringLiteral("First & <one>")}));
        db::RenameSubHeading(d, QStringLiteral("Blue Nile"), QStringLiteral("White Nile"));
        QCOMPARE(db::NoteVersions(d, 1).size(), 2);
        // Restored: the version becomes the Note, the Note as it was one more version.
        db::RestoreNoteVersion(d, db::NoteVersions(d, 1).last().id, at(2));
        QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT TextNote, \"Key\" FROM Notes")),
                 QStringList{QStringLiteral("First & <one>|White Nile")});
        QCOMPARE(texts(d).first(), QStringLiteral("Third"));
    }

    void versions_boundedByAgeAndNumber_andOutliveTheNote()
    {
        db::programSettings()->setValue(QStringLiteral("Versions/PerNote"), 3);
        const jet::Database d = fixtures::open(path_);
        for (int day = 0; day < 6; ++day)
            save(d, QStringLiteral("Day %1").arg(day), at(day * 24));
        QCOMPARE(texts(d), (QStringList{QStringLiteral("Day 4"), QStringLiteral("Day 3"), QStringLiteral("Day 2")}));
        d.execute(QStringLiteral("DELETE FROM Notes"));
        fixtures::addNote(d, QStringLiteral("Rivers"), QStringLiteral("Congo"), QStringLiteral("Other"));
        db::KeepNoteVersion(d, 2, at(89 * 24));
        QCOMPARE(db::NoteVersions(d, 1).size(), 3); // the deleted Note's, for now
        db::KeepNoteVersion(d, 2, at(96 * 24));     // 90 days after the newest
        QCOMPARE(db::NoteVersions(d, 1).size(), 0);
    }

    void repair_keepsTheVersions()
    {
        save(fixtures::open(path_), QStringLiteral("Second"), at(0));
        fixtures::open(path_).execute(QStringLiteral("DROP VIEW qdfSlots"));
        QVERIFY(db::maintenance::Repair(path_).damaged);
        QCOMPARE(texts(fixtures::open(path_)), QStringList{QStringLiteral("First & <one>")});
    }

private:
    static QDateTime at(int hours) { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)).addSecs(qint64(hours) * 3600); }
    // A save as the views make it: the Note as it was kept, then the new text written.
    static void save(const jet::Database& d, const QString& text, const QDateTime& when)
    {
        db::KeepNoteVersion(d, 1, when);
        d.execute(QStringLiteral("UPDATE Notes SET Note = ?, TextNote = ? WHERE NoteID = 1"),
                  {fixtures::rtf(text), text});
    }
    static QStringList texts(const jet::Database& d)
    {
        QStringList out;
        for (const db::NoteVersion& v : db::NoteVersions(d, 1))
            out << db::NoteVersionText(d, v.id).plain;
        return out;
    }

    QTemporaryDir dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestNoteVersions)
#include "tst_noteversions.moc"
