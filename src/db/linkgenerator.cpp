/*
 * Finds the Sub-Headings whose chosen column matches a typed pattern and links each of them to
 * every other in one transaction. MatchingSubHeadings gives the list that GenerateLinks takes. The
 * progress callback can stop the generation, which leaves Links as it was.
 */
#include "db/linkgenerator.h"

#include "db/search.h"
#include "platform/jet/jeterror.h"

namespace db {

QString SearchingMessage(LinkParameter parameter)
{
    return QStringLiteral("Searching ") + kParameterNames[int(parameter)] + QStringLiteral("... ");
}

QString FoundMessage(int matches) { return QStringLiteral("Found %1 matches.").arg(matches); }

QStringList MatchingSubHeadings(const jet::Database& db, LinkParameter parameter, const QString& text)
{
    // The text goes in as the pattern the writer typed, wildcards and all, but always
    // as a bound value.
    const QString field = db::SearchColumn(db, db::SearchIn(int(parameter)));
    // The pattern is wrapped in stars so it matches anywhere in the field. Only the column name
    // from SearchColumn goes into the statement text.
    jet::Cursor rows = db.openCursor(
        QStringLiteral("SELECT DISTINCT \"Key\" FROM Notes WHERE \"Key\" IS NOT NULL AND %1 LIKE ? ORDER BY \"Key\"")
            .arg(field),
        {QStringLiteral("*") + text + QStringLiteral("*")});
    QStringList keys;
    while (rows.next())
        keys << rows.text(0);
    return keys;
}

Generation GenerateLinks(const jet::Database& db, const QStringList& matches, const GenerationProgress& progress)
{
    Generation result;
    result.matches = int(matches.size());
    // Fewer than two matches make no pair, so nothing is opened or written; only the match count
    // is returned.
    if (matches.size() < 2)
        return result;
    const auto countLinks = [&db] {
        jet::Cursor count = db.openCursor(QStringLiteral("SELECT count(*) FROM Links"));
        count.next();
        return count.value(0).toLongLong();
    };
    jet::Transaction transaction(db);
    // Counting Links before and after, inside the transaction, makes the result count only the
    // links really inserted, not the existing pairs that were ignored.
    const qint64 before = countLinks();
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS generator_matches (Match TEXT)"));
    // This empties the table in case it already exists in the connection.
    db.execute(QStringLiteral("DELETE FROM temp.generator_matches"));
    {
        jet::Cursor add =
            db.openCursor(QStringLiteral("INSERT INTO temp.generator_matches (Match) VALUES (?)"), {QVariant()});
        for (const QString& key : matches) {
            add.restart({key});
            add.next();
        }
        // Each Sub-Heading to every other (compared exactly), one statement each; a pair
        // there already is skipped by the unique index of Links.
        jet::Cursor link = db.openCursor(QStringLiteral("INSERT OR IGNORE INTO Links (KeyFrom, KeyTo) SELECT ?1, Match "
                                                        "FROM temp.generator_matches WHERE Match <> ?1"),
                                         {QVariant()});
        // With matches A, B and C, each pass links its key to the other two, giving six links in
        // both directions. Progress reports 1/3, 2/3 and 3/3.
        for (int i = 0; i < matches.size(); ++i) {
            link.restart({matches[i]});
            link.next();
            if (progress && !progress(i + 1, int(matches.size()))) {
                result.cancelled = true;
                break;
            }
        }
    }
    // The table is dropped on cancel too, before the transaction rolls back.
    db.execute(QStringLiteral("DROP TABLE temp.generator_matches"));
    if (result.cancelled)
        return result; // the transaction rolls everything back
    result.added = countLinks() - before;
    transaction.commit();
    return result;
}

} // namespace db
