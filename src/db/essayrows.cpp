/*
 * Builds the queries that read a project's essay rows, either from the saved query qdfPrintEssay
 * or, when the project keeps its own order, from Notes joined and sorted through OrderJoins and
 * OrderTerms. Each reader opens its own cursor on the database it is given. EssayLayoutOf works
 * out the layout that PrintEssayRows then needs, so the two columns it picks match the project.
 */
#include "db/essayrows.h"

#include "db/ownorder.h"

namespace db {

namespace {

// The essay's rows with these columns of Notes AS n, in the writer's order or the outline's.
QString essayQuery(bool ownOrder, const QString& columns)
{
    // A row with a Key always passes; a Heading-only row passes only while no row of its Slot has
    // a Key. OrderJoins is followed directly by "WHERE", so its text has to end in a space.
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Notes AS n") + OrderJoins(ownOrder)
           + QStringLiteral("WHERE n.\"Key\" IS NOT NULL OR NOT EXISTS (SELECT 1 FROM Notes AS e WHERE e.Slot = n.Slot "
                            "AND e.\"Key\" IS NOT NULL) ORDER BY ")
           + OrderTerms(ownOrder);
}

} // namespace

EssayLayout EssayLayoutOf(const jet::Database& db)
{
    // qdfPrintEssay is opened only to read its field names; a TextNote field marks a project that
    // has the plain-text copy.
    const QStringList fields = db.openCursor(QStringLiteral("SELECT * FROM qdfPrintEssay")).fieldNames();
    return {KeepsOwnOrder(db), fields.contains(QStringLiteral("TextNote"), Qt::CaseInsensitive)};
}

jet::Cursor PrintEssayRows(const jet::Database& db, const EssayLayout& layout, bool withNotes)
{
    const QString text = layout.textNote ? QStringLiteral("TextNote") : QStringLiteral("Note");
    // In own order, a subquery over Notes gives the same columns as qdfPrintEssay, with FNote
    // 'Yes' for a nonzero Footnote and Null otherwise.
    const QString source =
        layout.ownOrder
            ? QLatin1Char('(')
                  + essayQuery(true,
                               QStringLiteral("n.Slot, n.\"Key\", n.SourceShortName, n.PageReference, n.NoteType, "
                                              "CASE WHEN n.Footnote <> 0 THEN 'Yes' END AS FNote, n.")
                                   + text)
                  + QLatin1Char(')')
            : QStringLiteral("qdfPrintEssay");
    return db.openCursor(
        withNotes ? QStringLiteral("SELECT Slot, \"Key\", SourceShortName, PageReference, NoteType, FNote, %1 FROM %2")
                        .arg(text, source)
                  : QStringLiteral("SELECT Slot, \"Key\" FROM %1").arg(source));
}

jet::Cursor EssayContentsRows(const jet::Database& db)
{
    return db.openCursor(
        essayQuery(KeepsOwnOrder(db), QStringLiteral("n.Slot, n.\"Key\", n.Footnote, n.Note IS NOT NULL")));
}

std::unique_ptr<jet::ReadAhead> ReadEssayNotes(const jet::Database& db)
{
    return std::make_unique<jet::ReadAhead>(
        db, essayQuery(KeepsOwnOrder(db),
                       QStringLiteral("n.Slot, n.\"Key\", n.SourceShortName, n.PageReference, n.Footnote, n.Note")));
}

qint64 NoteCount(const jet::Database& db)
{
    jet::Cursor count = db.openCursor(QStringLiteral("SELECT count(*) FROM Notes"));
    // count(*) gives one row, so 0 is only the answer when the cursor returns none.
    return count.next() ? count.value(0).toLongLong() : 0;
}

} // namespace db
