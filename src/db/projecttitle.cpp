/*
 * Reads the project title from the row with TitleID 1 and appends new title rows, both through jet
 * recordsets.
 */
#include "db/projecttitle.h"

namespace db {

QString ReadTitle(const jet::Database& db)
{
    jet::Recordset rs = db.openRecordset(QStringLiteral("SELECT Title FROM tblThesaro WHERE TitleID = 1"));
    // With no such row the result is a null QString, which callers see as empty.
    return rs.eof() ? QString() : rs.field(QStringLiteral("Title")).toString();
}

void AddTitleRow(const jet::Database& db, const QString& title)
{
    jet::Recordset rs = db.openTable(QStringLiteral("tblThesaro"), QStringLiteral("TitleID = 0"));
    rs.addNew();
    rs.setField(QStringLiteral("Title"), title);
    rs.update();
    rs.close();
}

} // namespace db
