#include "db/notes.h"

namespace db {

namespace {
// The values of the first column that are not Null.
QStringList column(jet::Cursor rows)
{
    QStringList values;
    while (rows.next()) {
        if (!rows.isNull(0))
            values << rows.text(0);
    }
    return values;
}
} // namespace

const QString kHeadingsQuery = QStringLiteral("SELECT Slot FROM qdfSlots");
// Read from the two indexes of Links merged in order. A Link stored both ways round
// comes twice, where a UNION would sort to drop it; the tree drops it anyway, by its key.
const QString kTreeLinksQuery =
    QStringLiteral("SELECT KeyFrom AS LinkFrom, KeyTo AS LinkTo FROM Links WHERE KeyFrom = ? "
                   "UNION ALL SELECT KeyTo, KeyFrom FROM Links WHERE KeyTo = ? ORDER BY 1, 2");

QString TreeHeadingsQuery(bool ownOrder)
{
    // One look into the index of Headings and Sub-Headings for each Heading.
    return QStringLiteral(
               "SELECT Slot, EXISTS (SELECT 1 FROM Notes AS k WHERE k.Slot = s.Slot AND k.\"Key\" IS NOT NULL) "
               "AS HasSubHeadings FROM %1 AS s")
        .arg(ownOrder ? QStringLiteral("qdfSlotsOwnOrder") : QStringLiteral("qdfSlots"));
}

QString TreeSubHeadingsQuery(bool ownOrder)
{
    return ownOrder ? QStringLiteral("SELECT \"Key\" FROM qdfNotesOwnOrder WHERE Slot = ? AND \"Key\" IS NOT NULL")
                    : QStringLiteral("SELECT DISTINCT \"Key\" FROM qdfNotes WHERE Slot = ? AND \"Key\" IS NOT NULL");
}

QString HeadingOfSubHeading(const jet::Database& db, const QString& lowerCaseName)
{
    // The column ignores the case of ASCII letters, so its index finds every name whose
    // other letters are already lower-case; the rest are compared one by one.
    jet::Cursor found = db.openCursor(QStringLiteral("SELECT Slot FROM Notes WHERE \"Key\" = ?"), {lowerCaseName});
    if (found.next())
        return found.text(0);
    bool ascii = true;
    for (const QChar c : lowerCaseName)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return {};
    jet::Cursor all = db.openCursor(QStringLiteral("SELECT Slot, \"Key\" FROM Notes WHERE \"Key\" IS NOT NULL"));
    while (all.next()) {
        if (all.text(1).toLower() == lowerCaseName)
            return all.text(0);
    }
    return {};
}

bool HasHeadings(const jet::Database& db)
{
    return db.openCursor(QStringLiteral("SELECT 1 FROM Notes WHERE Slot IS NOT NULL LIMIT 1")).next();
}

int EstimateHeadings(const jet::Database& db)
{
    // The highest row id needs no walk through the table.
    jet::Cursor last = db.openCursor(QStringLiteral("SELECT max(NoteID) FROM Notes"));
    return last.next() ? int(last.value(0).toLongLong() / 10 + 1) : 0;
}

jet::Recordset QuerySubHeadingsOf(const jet::Database& db, const QString& heading)
{
    // A Heading's own row (no Sub-Heading) is no Sub-Heading.
    return db.openRecordset(
        QStringLiteral("SELECT DISTINCT \"Key\" FROM qdfNotes WHERE Slot = ? AND \"Key\" IS NOT NULL"), {heading});
}

jet::Recordset QueryLinksFrom(const jet::Database& db, const QString& subHeading)
{
    // qdfLinks for one Sub-Heading, each end looked up through its own index: the view
    // itself would sort every Link of the project first.
    return db.openRecordset(QStringLiteral("SELECT KeyTo AS LinkTo FROM Links WHERE KeyFrom = ? "
                                           "UNION SELECT KeyFrom FROM Links WHERE KeyTo = ? ORDER BY 1"),
                            {subHeading, subHeading});
}

jet::RecordSource NotesOf(const QString& subHeading)
{
    return {QStringLiteral("Notes"), QStringLiteral("\"Key\" = ?"), {subHeading}, QStringLiteral("NoteID")};
}

jet::RecordSource NoNotes() { return {QStringLiteral("Notes"), QStringLiteral("NoteID = 0"), {}, {}}; }

QStringList HeadingList(const jet::Database& db) { return column(db.openCursor(kHeadingsQuery)); }

QStringList OtherSubHeadings(const jet::Database& db, const QString& subHeading)
{
    return column(
        db.openCursor(QStringLiteral("SELECT \"Key\" FROM qdfKeys WHERE \"Key\" <> ? ORDER BY \"Key\""), {subHeading}));
}

QStringList SourceList(const jet::Database& db)
{
    return column(db.openCursor(QStringLiteral("SELECT SourceShortName FROM qdfSources")));
}

QStringList NoteTypeList(const jet::Database& db)
{
    return column(db.openCursor(QStringLiteral("SELECT NoteType FROM tblNoteTypes")));
}

void RenameLinks(const jet::Database& db, const QString& oldSubHeading, const QString& newSubHeading)
{
    db.execute(QStringLiteral("UPDATE Links SET KeyFrom = ? WHERE KeyFrom = ?"), {newSubHeading, oldSubHeading});
    db.execute(QStringLiteral("UPDATE Links SET KeyTo = ? WHERE KeyTo = ?"), {newSubHeading, oldSubHeading});
}

bool SubHeadingHasLinks(const jet::Database& db, const QString& subHeading)
{
    return db
        .openCursor(QStringLiteral(
                        "SELECT 1 FROM Links WHERE KeyFrom = ? UNION ALL SELECT 1 FROM Links WHERE KeyTo = ? LIMIT 1"),
                    {subHeading, subHeading})
        .next();
}

void AddNoteType(const jet::Database& db, const QString& noteType)
{
    jet::Recordset rs = db.openTable(QStringLiteral("tblNoteTypes"), QStringLiteral("0"));
    rs.addNew();
    rs.setField(QStringLiteral("NoteType"), noteType);
    rs.update();
}

void ChangeTitle(const jet::Database& db, const QString& title)
{
    jet::Recordset rs = db.openTable(QStringLiteral("tblThesaro"), QStringLiteral("TitleID = 1"));
    rs.edit();
    rs.setField(QStringLiteral("Title"), title);
    rs.update();
}

} // namespace db
