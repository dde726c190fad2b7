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
const QString kSubHeadingsQuery = QStringLiteral("SELECT DISTINCT Slot, \"Key\" FROM qdfNotes");
// qdfLinks, read from the two indexes of Links merged in order. A Link stored both ways
// round comes twice, where the view's UNION would compare every row with the one before
// to drop it; the tree drops it anyway, by its key.
const QString kLinksQuery = QStringLiteral("SELECT KeyFrom AS LinkFrom, KeyTo AS LinkTo FROM Links "
                                           "UNION ALL SELECT KeyTo, KeyFrom FROM Links ORDER BY 1, 2");

bool HasHeadings(const jet::Database& db)
{
    return db.openCursor(QStringLiteral("SELECT 1 FROM Notes WHERE Slot IS NOT NULL LIMIT 1")).next();
}

TreeSizes EstimateTreeSizes(const jet::Database& db)
{
    // Counted on the smallest index of each table; every Link is listed both ways round.
    jet::Cursor counts = db.openCursor(QStringLiteral("SELECT (SELECT count(*) FROM Notes), (SELECT count(*) FROM Links)"));
    if (!counts.next())
        return {};
    const int notes = int(counts.value(0).toLongLong());
    return {notes / 10 + 1, notes, 2 * int(counts.value(1).toLongLong())};
}

jet::Recordset QuerySubHeadingsOf(const jet::Database& db, const QString& heading)
{
    // A Heading's own row (no Sub-Heading) is no Sub-Heading.
    return db.openRecordset(QStringLiteral("SELECT DISTINCT \"Key\" FROM qdfNotes WHERE Slot = ? AND \"Key\" IS NOT NULL"),
                            {heading});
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

jet::RecordSource NoNotes()
{
    return {QStringLiteral("Notes"), QStringLiteral("NoteID = 0"), {}, {}};
}

QStringList HeadingList(const jet::Database& db)
{
    return column(db.openCursor(kHeadingsQuery));
}

QStringList OtherSubHeadings(const jet::Database& db, const QString& subHeading)
{
    return column(db.openCursor(QStringLiteral("SELECT \"Key\" FROM qdfKeys WHERE \"Key\" <> ? ORDER BY \"Key\""), {subHeading}));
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
    return db.openCursor(QStringLiteral("SELECT 1 FROM Links WHERE KeyFrom = ? UNION ALL SELECT 1 FROM Links WHERE KeyTo = ? LIMIT 1"),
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
