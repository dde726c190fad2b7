#include "db/notes.h"

namespace db {

namespace {
QStringList column(jet::Recordset rs, const QString& name)
{
    QStringList values;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.field(name);
        if (!v.isNull())
            values << v.toString();
    }
    return values;
}
} // namespace

jet::Recordset QueryHeadings(const jet::Database& db)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM qdfSlots"));
}

bool HasHeadings(const jet::Database& db)
{
    return db.openCursor(QStringLiteral("SELECT 1 FROM Notes WHERE Slot IS NOT NULL LIMIT 1")).next();
}

jet::Recordset QuerySubHeadingsWithHeadings(const jet::Database& db)
{
    return db.openRecordset(QStringLiteral("SELECT DISTINCT Slot, \"Key\" FROM qdfNotes"));
}

jet::Recordset QueryLinks(const jet::Database& db)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM qdfLinks"));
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
    return column(QueryHeadings(db), QStringLiteral("Slot"));
}

QStringList SourceList(const jet::Database& db)
{
    return column(db.openRecordset(QStringLiteral("SELECT * FROM qdfSources")), QStringLiteral("SourceShortName"));
}

QStringList NoteTypeList(const jet::Database& db)
{
    return column(db.openRecordset(QStringLiteral("SELECT * FROM tblNoteTypes")), QStringLiteral("NoteType"));
}

void RenameLinks(const jet::Database& db, const QString& oldSubHeading, const QString& newSubHeading)
{
    db.execute(QStringLiteral("UPDATE Links SET KeyFrom = ? WHERE KeyFrom = ?"), {newSubHeading, oldSubHeading});
    db.execute(QStringLiteral("UPDATE Links SET KeyTo = ? WHERE KeyTo = ?"), {newSubHeading, oldSubHeading});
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
