#include "db/searchindex.h"

#include "platform/jet/cursor.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/jetlike.h"

namespace db {

const QString kSearchIndexTable = QStringLiteral("NoteSearch");

namespace {

const QStringList kTriggers{QStringLiteral("NoteSearchInsert"), QStringLiteral("NoteSearchDelete"),
                            QStringLiteral("NoteSearchUpdate")};

// More alternatives than this for one run of three characters, and the run is left out.
constexpr int kMostAlternatives = 64;

// The characters the index may hold for a character of a pattern: all that fold alike,
// but for ASCII capitals, which the index itself folds to small letters.
std::u32string indexLetters(char32_t c)
{
    std::u32string letters = jet::SameLetters(c);
    std::erase_if(letters, [](char32_t x) { return x >= U'A' && x <= U'Z'; });
    return letters;
}

// A run of three characters as the index query takes it: any of the characters that
// fold alike, in every combination, each combination one quoted token.
QString trigramTerm(const std::u32string& run, size_t at)
{
    const std::u32string a = indexLetters(run[at]), b = indexLetters(run[at + 1]), c = indexLetters(run[at + 2]);
    if (a.size() * b.size() * c.size() > size_t(kMostAlternatives))
        return {};
    QStringList tokens;
    for (const char32_t x : a) {
        for (const char32_t y : b) {
            for (const char32_t z : c) {
                const char32_t three[] = {x, y, z};
                QString token = QString::fromUcs4(three, 3);
                tokens << QLatin1Char('"') + token.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            }
        }
    }
    return QLatin1Char('(') + tokens.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

QStringList SearchIndexSchema()
{
    return {
        QStringLiteral("CREATE VIRTUAL TABLE NoteSearch USING fts5(TextNote, content='Notes', content_rowid='NoteID', "
                       "tokenize='trigram', detail='none')"),
        QStringLiteral("CREATE TRIGGER NoteSearchInsert AFTER INSERT ON Notes BEGIN "
                       "INSERT INTO NoteSearch (rowid, TextNote) VALUES (new.NoteID, new.TextNote); END"),
        QStringLiteral(
            "CREATE TRIGGER NoteSearchDelete AFTER DELETE ON Notes BEGIN "
            "INSERT INTO NoteSearch (NoteSearch, rowid, TextNote) VALUES ('delete', old.NoteID, old.TextNote); END"),
        QStringLiteral(
            "CREATE TRIGGER NoteSearchUpdate AFTER UPDATE OF NoteID, TextNote ON Notes BEGIN "
            "INSERT INTO NoteSearch (NoteSearch, rowid, TextNote) VALUES ('delete', old.NoteID, old.TextNote); "
            "INSERT INTO NoteSearch (rowid, TextNote) VALUES (new.NoteID, new.TextNote); END"),
    };
}

bool IsSearchIndexTable(const QString& table)
{
    return table.compare(kSearchIndexTable, Qt::CaseInsensitive) == 0
           || table.startsWith(kSearchIndexTable + QLatin1Char('_'), Qt::CaseInsensitive);
}

bool HasSearchIndex(const jet::Database& db)
{
    jet::Cursor parts = db.openCursor(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (?, ?, ?, ?)"),
                                      {kSearchIndexTable, kTriggers[0], kTriggers[1], kTriggers[2]});
    return parts.next() && parts.value(0).toInt() == 1 + kTriggers.size();
}

bool EnsureSearchIndex(const jet::Database& db, const std::function<void(qint64, qint64)>& progress)
{
    try {
        if (HasSearchIndex(db))
            return true;
        if (!db.fieldNames(QStringLiteral("Notes")).contains(QStringLiteral("TextNote"), Qt::CaseInsensitive))
            return false;
        jet::Transaction transaction(db);
        // What is left of an index that lost a part is made anew.
        for (const QString& trigger : kTriggers)
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(trigger));
        db.execute(QStringLiteral("DROP TABLE IF EXISTS NoteSearch"));
        for (const QString& statement : SearchIndexSchema())
            db.execute(statement);
        jet::Cursor bounds = db.openCursor(QStringLiteral("SELECT min(NoteID), max(NoteID) FROM Notes"));
        bounds.next();
        const qint64 first = bounds.value(0).toLongLong(), last = bounds.value(1).toLongLong();
        // In slices of Note numbers, so that the job shows how far it has come.
        constexpr qint64 kSlice = 2000;
        jet::Cursor slice =
            db.openCursor(QStringLiteral("INSERT INTO NoteSearch (rowid, TextNote) SELECT NoteID, TextNote "
                                         "FROM Notes WHERE NoteID BETWEEN ? AND ?"),
                          {first, first});
        for (qint64 from = first; !bounds.isNull(0) && from <= last; from += kSlice) {
            if (progress)
                progress(from - first, last - first + 1);
            slice.restart({from, from + kSlice - 1});
            slice.next();
        }
        if (progress)
            progress(last - first + 1, last - first + 1);
        transaction.commit();
        return true;
    } catch (const jet::JetError&) {
        return false; // read-only, busy or damaged: searched by the scan, asked again next time
    }
}

QString SearchIndexQuery(const QString& pattern)
{
    QStringList terms;
    for (const std::u32string& run : jet::LikePattern(pattern).literalRuns()) {
        for (size_t at = 0; at + 3 <= run.size(); ++at) {
            if (const QString term = trigramTerm(run, at); !term.isEmpty())
                terms << term;
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

} // namespace db
