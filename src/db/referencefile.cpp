/*
 * Ties a project to one reference file and keeps its sources in step with the file's entries.
 * tblReferenceFile holds the followed path, and tblReferenceSources the short names that came from
 * it, with InFile set while the last applied file still held them. ApplyReferenceFile creates both
 * tables, adds or updates sources, then drops followed sources the file lost unless Notes cite
 * them.
 */
#include "db/referencefile.h"

#include <QHash>
#include <QSet>

namespace db {

namespace {

bool hasTables(const jet::Database& db)
{
    // Only tblReferenceFile is checked, since makeTables creates both tables together.
    jet::Cursor rows =
        db.openCursor(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tblReferenceFile'"));
    return rows.next();
}

void makeTables(const jet::Database& db)
{
    for (const QString& statement : ReferenceFileSchema())
        db.execute(statement);
}

// Builds "col = ?" for columns 1 to FieldCount - 1, for instance "X = ?, Y = ?"; valuesOf binds in
// the same order and the caller appends the WHERE value.
QString setList()
{
    QString set;
    for (int c = 1; c < FieldCount; ++c)
        set += QLatin1String(c > 1 ? ", " : "") + QLatin1String(kSourceColumns[c]) + QLatin1String(" = ?");
    return set;
}

// The values but the short name, an empty one as Null.
QVariantList valuesOf(const SourceRow& s)
{
    QVariantList values;
    for (int c = 1; c < FieldCount; ++c)
        values << (s[c].isEmpty() ? QVariant() : QVariant(s[c]));
    return values;
}

// Two empty values count as equal, so a field blank on both sides causes no update; column 0 is
// not compared.
bool sameValues(const SourceRow& a, const SourceRow& b)
{
    for (int c = 1; c < FieldCount; ++c) {
        if (a[c].isEmpty() != b[c].isEmpty() || (!a[c].isEmpty() && a[c] != b[c]))
            return false;
    }
    return true;
}

} // namespace

// Short names are unique regardless of letter case, which the ON CONFLICT upsert below relies on.
QStringList ReferenceFileSchema()
{
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS tblReferenceFile (ID INTEGER PRIMARY KEY, Path TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS tblReferenceSources (ID INTEGER PRIMARY KEY, "
                           "SourceShortName TEXT NOT NULL UNIQUE COLLATE NOCASE, InFile INTEGER NOT NULL)")};
}

std::optional<QString> FollowedFile(const jet::Database& db)
{
    if (!hasTables(db))
        return std::nullopt;
    jet::Cursor rows = db.openCursor(QStringLiteral("SELECT Path FROM tblReferenceFile ORDER BY ID LIMIT 1"));
    return rows.next() ? std::optional<QString>(rows.text(0)) : std::nullopt;
}

// InFile = 0 marks sources the file dropped but that Notes cite.
QStringList SourcesNoLongerInFile(const jet::Database& db)
{
    QStringList names;
    if (!hasTables(db))
        return names;
    jet::Cursor rows = db.openCursor(
        QStringLiteral("SELECT SourceShortName FROM tblReferenceSources WHERE InFile = 0 ORDER BY SourceShortName"));
    while (rows.next())
        names << rows.text(0);
    return names;
}

ReferenceUpdate ApplyReferenceFile(const jet::Database& db, const QString& path, const QList<SourceRow>& entries)
{
    ReferenceUpdate result;
    jet::Transaction transaction(db);
    makeTables(db);
    // A project that followed no file compares nullopt with the path, so it too starts with empty
    // tables.
    if (FollowedFile(db) != path) {
        db.execute(QStringLiteral("DELETE FROM tblReferenceFile"));
        db.execute(QStringLiteral("DELETE FROM tblReferenceSources"));
        db.execute(QStringLiteral("INSERT INTO tblReferenceFile (Path) VALUES (?)"), {path});
    }
    // Taken before any change, so sources added below are not in it.
    QHash<QString, SourceRow> existing; // by short name, case folded
    for (const SourceRow& s : ReadSources(db, SourceOrder::Stored))
        existing.insert(s[ShortName].toCaseFolded(), s);

    const QString update = QStringLiteral("UPDATE tblSources SET %1 WHERE SourceShortName = ?").arg(setList());
    const QString follow = QStringLiteral("INSERT INTO tblReferenceSources (SourceShortName, InFile) VALUES (?, 1) "
                                          "ON CONFLICT (SourceShortName) DO UPDATE SET InFile = 1");
    QSet<QString> inFile;
    for (const SourceRow& entry : entries) {
        const QString key = entry[ShortName].trimmed();
        if (key.isEmpty()) {
            ++result.withoutKey;
            continue;
        }
        const QString folded = key.toCaseFolded();
        // "Smith2020" and " smith2020" trim and fold to the same key, so the second entry is
        // skipped.
        if (inFile.contains(folded))
            continue; // a key twice in the file: its first entry holds
        inFile.insert(folded);
        const auto found = existing.constFind(folded);
        if (found == existing.cend()) {
            SourceRow added = entry;
            added[ShortName] = key;
            InsertSource(db, added);
            ++result.added;
        } else if (!sameValues(*found, entry)) {
            QVariantList values = valuesOf(entry);
            // The WHERE uses the stored spelling, so the source keeps its letter case.
            values << (*found)[ShortName];
            db.execute(update, values);
            ++result.updated;
        }
        // The NOCASE unique column makes a key in other letter case hit the same row.
        db.execute(follow, {found == existing.cend() ? key : (*found)[ShortName]});
    }

    struct Followed {
        QString name;
        bool inFile;
    };
    QList<Followed> followed;
    {
        // Read fully and the cursor closed before the loop below changes this table.
        jet::Cursor rows = db.openCursor(QStringLiteral("SELECT SourceShortName, InFile FROM tblReferenceSources"));
        while (rows.next())
            followed << Followed{rows.text(0), rows.text(1).toInt() != 0};
    }
    // The Notes are read once for the sources they cite, not once for each source left out.
    QSet<QString> cited;
    {
        jet::Cursor rows = db.openCursor(
            QStringLiteral("SELECT DISTINCT SourceShortName FROM Notes WHERE SourceShortName IS NOT NULL"));
        while (rows.next())
            cited.insert(rows.text(0).toCaseFolded());
    }
    // A source the file held last time has InFile 1; dropped now and cited, it is set to 0 and
    // reported in kept, and later runs find it already 0 and do not report it again.
    for (const Followed& f : followed) {
        if (inFile.contains(f.name.toCaseFolded()))
            continue;
        if (!existing.contains(f.name.toCaseFolded())) { // deleted or renamed in the Bibliography since
            db.execute(QStringLiteral("DELETE FROM tblReferenceSources WHERE SourceShortName = ?"), {f.name});
            continue;
        }
        if (cited.contains(f.name.toCaseFolded())) {
            if (f.inFile) {
                db.execute(QStringLiteral("UPDATE tblReferenceSources SET InFile = 0 WHERE SourceShortName = ?"),
                           {f.name});
                result.kept << f.name;
            }
        } else {
            // Deleted under the spelling stored in tblSources.
            db.execute(QStringLiteral("DELETE FROM tblSources WHERE SourceShortName = ?"),
                       {existing.value(f.name.toCaseFolded())[ShortName]});
            db.execute(QStringLiteral("DELETE FROM tblReferenceSources WHERE SourceShortName = ?"), {f.name});
            ++result.removed;
        }
    }
    transaction.commit();
    return result;
}

void StopFollowing(const jet::Database& db)
{
    if (!hasTables(db))
        return;
    jet::Transaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM tblReferenceFile"));
    db.execute(QStringLiteral("DELETE FROM tblReferenceSources"));
    transaction.commit();
}

} // namespace db
