/*
 * Tests the writer's own order of Headings and SubHeadings, stored in the OutlineOrder table. The
 * order is switched on and off with SetKeepOwnOrder and filled with PlaceInOrder, and the headings
 * and subheadings queries, the data sheet and four essay formats must all follow it. init builds a
 * project of three Headings with three Notes each and one link. Results are read back through
 * fixtures::rows as text rows whose columns are joined by a vertical bar. Further cases check that
 * renames, deletions and moves keep OutlineOrder in step, that switching off keeps the stored
 * places for later, and that an older project is not written to until the order is first switched
 * on.
 */
#include "db/datasheet.h"
#include "db/notes.h"
#include "db/outline.h"
#include "db/ownorder.h"
#include "export/draft.h"
#include "export/essay.h"
#include "fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where each text first stands in a written file, in the order asked.
QList<qsizetype> places(const QByteArray& file, const QStringList& texts)
{
    // Each entry is the byte offset of the text's UTF-8 form, or -1 when it is absent.
    QList<qsizetype> at;
    for (const QString& t : texts)
        at << file.indexOf(t.toUtf8());
    return at;
}

} // namespace

// The writer's order: switched on and off, kept in step, followed by every output.
class TestOwnOrder : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        path_ = fixtures::newProject(dir_.path(), QStringLiteral("order.tdb"));
        const jet::Database d = fixtures::open(path_);
        fixtures::addTitleRow(d, QStringLiteral("Order"));
        // Each key is the Heading and the sub word, such as Beta two, and each Note reads Note of
        // followed by its key, so any export can be searched for the key.
        for (const char* heading : {"Alpha", "Beta", "Gamma"}) {
            for (const char* sub : {"one", "two", "three"})
                fixtures::addNote(d, QString::fromLatin1(heading),
                                  QStringLiteral("%1 %2").arg(QLatin1String(heading), QLatin1String(sub)),
                                  QStringLiteral("Note of %1 %2").arg(QLatin1String(heading), QLatin1String(sub)));
        }
        // This link lets the move test check that Links follow a renamed key.
        fixtures::addLink(d, QStringLiteral("Alpha one"), QStringLiteral("Beta two"));
    }

    void olderProject_gainsTheOrderOnFirstUse_andOffChangesNothing()
    {
        const QString older = fixtures::olderProject(dir_.path());
        // Comparing the bytes before and after shows that querying the order and switching it off
        // on a project that never kept it writes nothing.
        const QByteArray before = bytesOf(older);
        {
            const jet::Database d = fixtures::open(older);
            QVERIFY(!db::KeepsOwnOrder(d));
            db::SetKeepOwnOrder(d, false);
        }
        QCOMPARE(bytesOf(older), before); // never kept: not a byte written
        const jet::Database d = fixtures::open(older);
        db::SetKeepOwnOrder(d, true);
        QVERIFY(db::KeepsOwnOrder(d));
        db::AddSubHeading(d, QStringLiteral("Zeta"), QStringLiteral("z")); // an older project has no plain-text column
        db::AddSubHeading(d, QStringLiteral("Eta"), QStringLiteral("e"));
        // Zeta is placed before Eta, the reverse of alphabetical, so only an ordered
        // HeadingsQuery(true) can pass.
        db::PlaceInOrder(d, db::OrderLevel::Heading, {QStringLiteral("Zeta"), QStringLiteral("Eta")});
        QCOMPARE(fixtures::rows(d, db::HeadingsQuery(true)),
                 (QStringList{QStringLiteral("Zeta"), QStringLiteral("Eta")}));
        // The saved queries of the template stay alphabetical.
        QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT Slot FROM qdfSlots")),
                 (QStringList{QStringLiteral("Eta"), QStringLiteral("Zeta")}));
    }

    void everyOutputFollowsTheOrder_andOffReturnsToTheText()
    {
        const jet::Database d = fixtures::open(path_);
        db::SetKeepOwnOrder(d, true);
        db::PlaceInOrder(d, db::OrderLevel::Heading,
                         {QStringLiteral("Gamma"), QStringLiteral("Alpha")}); // Beta unplaced: last
        db::PlaceInOrder(d, db::OrderLevel::SubHeading,
                         {QStringLiteral("Alpha two"), QStringLiteral("Alpha one"), QStringLiteral("Alpha three")});
        // Expected order: the placed Gamma first, then Alpha's SubHeadings in their placed order,
        // then the unplaced Beta; one SubHeading stands for Gamma and one for Beta.
        const QStringList ordered{QStringLiteral("Gamma one"), QStringLiteral("Alpha two"), QStringLiteral("Alpha one"),
                                  QStringLiteral("Alpha three"), QStringLiteral("Beta one")};
        // Checks one expected order in every output: the first Heading row, the keys from the
        // subheadings query, the keys behind SheetNoteIds with no filter, and the body of each
        // essay format, where every text must also be present.
        const auto check = [&](const QStringList& texts) {
            QCOMPARE(fixtures::rows(d, db::HeadingsQuery(db::KeepsOwnOrder(d))).first(),
                     texts.first().section(QLatin1Char(' '), 0, 0));
            QStringList keys;
            for (const QString& row : fixtures::rows(d, db::SubHeadingsQuery(db::KeepsOwnOrder(d))))
                keys << row.section(QLatin1Char('|'), 1);
            QList<qsizetype> inTree;
            for (const QString& t : texts)
                inTree << keys.indexOf(t);
            QVERIFY2(std::is_sorted(inTree.cbegin(), inTree.cend()), qPrintable(keys.join(QLatin1Char(','))));
            QVector<qint64> ids = db::SheetNoteIds(d, db::SheetFilter{});
            QStringList sheet;
            for (const qint64 id : ids)
                sheet << fixtures::rows(d, QStringLiteral("SELECT \"Key\" FROM Notes WHERE NoteID = %1").arg(id))
                             .value(0);
            QList<qsizetype> inSheet;
            for (const QString& t : texts)
                inSheet << sheet.indexOf(t);
            QVERIFY2(std::is_sorted(inSheet.cbegin(), inSheet.cend()), qPrintable(sheet.join(QLatin1Char(','))));
            const exporter::Essay essay = exporter::OpenEssay(d, QStringLiteral("Order"));
            for (const exporter::Format format : {exporter::Format::EssayText, exporter::Format::OutlineHtml,
                                                  exporter::Format::EssayMarkdown, exporter::Format::EssayRtf}) {
                QBuffer out;
                QVERIFY(out.open(QIODevice::WriteOnly));
                QVERIFY(exporter::WriteEssayTo(essay, format, out, QDateTime()));
                // The last table of contents mention counts: the body comes after it.
                QByteArray body = out.data();
                if (format == exporter::Format::EssayText)
                    body = body.mid(body.lastIndexOf("Table of Contents"));
                // The search starts where the first expected text first appears, so each later
                // text must be found after it and in order.
                const QList<qsizetype> at = places(body.mid(body.indexOf(texts.first().toUtf8())), texts);
                QVERIFY2(std::is_sorted(at.cbegin(), at.cend()) && !at.contains(-1),
                         qPrintable(QString::number(int(format))));
            }
        };
        check(ordered);
        db::SetKeepOwnOrder(d, false);
        // With the order off, every output falls back to alphabetical keys.
        check({QStringLiteral("Alpha one"), QStringLiteral("Alpha three"), QStringLiteral("Alpha two"),
               QStringLiteral("Beta one"), QStringLiteral("Gamma one")});
        db::SetKeepOwnOrder(d, true); // the places were kept
        check(ordered);
    }

    void renameDeleteAndMove_keepTheOrderInStep()
    {
        const jet::Database d = fixtures::open(path_);
        db::SetKeepOwnOrder(d, true);
        db::PlaceInOrder(d, db::OrderLevel::Heading,
                         {QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
        db::PlaceInOrder(d, db::OrderLevel::SubHeading, {QStringLiteral("Alpha two"), QStringLiteral("Alpha one")});
        // A Greek Heading name and a SubHeading with guillemets check that OutlineOrder rows keep
        // their places through non-ASCII renames.
        db::RenameHeading(d, QStringLiteral("Alpha"), QStringLiteral("Ἄλφα"));
        db::RenameSubHeading(d, QStringLiteral("Alpha one"), QStringLiteral("Alpha «1»"));
        db::DeleteSubHeading(d, QStringLiteral("Alpha two"));
        // Heading positions stay 1 to 3, with the renamed Heading keeping 2; the deleted Alpha two
        // took position 1 with it, so the renamed SubHeading stays at 2 and nothing is renumbered.
        QCOMPARE(fixtures::rows(
                     d, QStringLiteral(
                            "SELECT Level, Name, Position FROM OutlineOrder WHERE Level > 0 ORDER BY Level, Position")),
                 (QStringList{QStringLiteral("1|Gamma|1"), QStringLiteral("1|Ἄλφα|2"), QStringLiteral("1|Beta|3"),
                              QStringLiteral("2|Alpha «1»|2")}));
        // The last argument lists Beta's SubHeadings in the wanted order, putting the moved one
        // first, as the final comparison expects.
        db::MoveSubHeading(d, QStringLiteral("Alpha «1»"), QStringLiteral("Beta"),
                           {QStringLiteral("Alpha «1»"), QStringLiteral("Beta one"), QStringLiteral("Beta two"),
                            QStringLiteral("Beta three")});
        // The moved Note's Slot now holds its new Heading, and the link still starts from its
        // renamed key.
        QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT Slot FROM Notes WHERE \"Key\" = 'Alpha «1»'")),
                 QStringList{QStringLiteral("Beta")});
        QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT KeyFrom || '>' || KeyTo FROM Links")),
                 QStringList{QStringLiteral("Alpha «1»>Beta two")});
        QStringList keys;
        for (const QString& row : fixtures::rows(d, db::SubHeadingsQuery(true)))
            if (row.startsWith(QLatin1String("Beta|")))
                keys << row.section(QLatin1Char('|'), 1);
        QCOMPARE(keys, (QStringList{QStringLiteral("Alpha «1»"), QStringLiteral("Beta one"), QStringLiteral("Beta two"),
                                    QStringLiteral("Beta three")}));
    }

    // A deleted Note gives its names back: a rename to them is not refused by a stale place.
    void deletedNote_freesItsNamesInTheOrder()
    {
        const jet::Database d = fixtures::open(path_);
        db::SetKeepOwnOrder(d, true);
        db::PlaceInOrder(d, db::OrderLevel::Heading,
                         {QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
        db::PlaceInOrder(d, db::OrderLevel::SubHeading,
                         {QStringLiteral("Gamma two"), QStringLiteral("Gamma one"), QStringLiteral("Gamma three")});
        db::PlaceInOrder(d, db::OrderLevel::SubHeading, {QStringLiteral("Beta one"), QStringLiteral("Beta two")});
        const auto noteOf = [&d](const QString& key) {
            return fixtures::rows(d, QStringLiteral("SELECT NoteID FROM Notes WHERE \"Key\" = '%1'").arg(key))
                .value(0)
                .toLongLong();
        };
        db::DeleteSheetRow(d, noteOf(QStringLiteral("Gamma one")));
        // Beta one takes a case variant of the deleted Gamma one; the rename must go through, and
        // the expected names show the deleted Note's place is gone.
        db::RenameSubHeading(d, QStringLiteral("Beta one"), QStringLiteral("gamma ONE"));
        QCOMPARE(
            fixtures::rows(
                d,
                QStringLiteral("SELECT Name FROM OutlineOrder WHERE Level = 2 AND Name LIKE 'gamma*' ORDER BY Name")),
            (QStringList{QStringLiteral("gamma ONE"), QStringLiteral("Gamma three"), QStringLiteral("Gamma two")}));
        // The last Note under a Heading takes the Heading's place with it.
        db::DeleteSheetRow(d, noteOf(QStringLiteral("Gamma two")));
        // Gamma three still remains under Gamma, so all three Headings keep their places.
        QCOMPARE(
            fixtures::rows(d, QStringLiteral("SELECT Name FROM OutlineOrder WHERE Level = 1 ORDER BY Position")).size(),
            3);
        // Deleting Gamma three leaves Gamma with no Note, so its Heading place goes and Alpha and
        // Beta remain in order.
        db::DeleteSheetRow(d, noteOf(QStringLiteral("Gamma three")));
        QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT Name FROM OutlineOrder WHERE Level = 1 ORDER BY Position")),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        // Renaming Beta to the freed name Gamma must succeed, and the new name keeps Beta's place
        // after Alpha.
        db::RenameHeading(d, QStringLiteral("Beta"), QStringLiteral("Gamma"));
        QCOMPARE(fixtures::rows(d, QStringLiteral("SELECT Name FROM OutlineOrder WHERE Level = 1 ORDER BY Position")),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    }

private:
    // path_ is the project built by init inside this folder; both last for the test object's life.
    QTemporaryDir dir_;
    QString path_;
};

QTEST_MAIN(TestOwnOrder)
#include "tst_ownorder.moc"
