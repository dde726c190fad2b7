// Repair: rebuild a damaged project from what can still be read of it.

#include "db/maintenance.h"
#include "db/maintenancejob.h"
#include "db/noteversions.h"
#include "db/projectsettings.h"
#include "db/referencefile.h"
#include "db/schema.h"
#include "db/searchindex.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

namespace db::maintenance {

namespace {

using jet::native::Connection;
using jet::native::Statement;

QString quoted(const QString& name)
{
    QString q = name;
    return QLatin1Char('"') + q.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Columns a rebuilt table takes from another column when the damaged file is of an
// older version without them: an older project's Notes have no plain-text copy, and
// their rich text stands in for it, as it did in that project.
QString standIn(const QString& table, const QString& column)
{
    if (table == QLatin1String("Notes") && column == QLatin1String("TextNote"))
        return QStringLiteral("Note");
    return {};
}

// Copies the rows of one of the project's tables that can be read, walking from both
// ends so that rows beyond a damaged page are reached too. Every name in the SQL is
// one of the program's own; every value is bound. Returns the rows copied.
int salvageTable(const Connection& src, const Connection& dst, const QString& table)
{
    QSet<QString> theirs;
    try {
        for (const QString& c :
             jet::native::FirstColumn(src, QStringLiteral("SELECT name FROM pragma_table_info(?)"), table))
            theirs.insert(c.toLower());
    } catch (const jet::JetError&) {
        return 0;
    }
    QStringList into, from;
    for (const QString& column :
         jet::native::FirstColumn(dst, QStringLiteral("SELECT name FROM pragma_table_info(?)"), table)) {
        const QString source = theirs.contains(column.toLower()) ? column : standIn(table, column);
        if (!source.isEmpty() && theirs.contains(source.toLower())) {
            into << quoted(column);
            from << quoted(source);
        }
    }
    if (into.isEmpty())
        return 0;
    const Statement insert(
        dst, QStringLiteral("INSERT OR IGNORE INTO main.%1 (_rowid_, %2) VALUES (?%3)")
                 .arg(quoted(table), into.join(QLatin1String(", ")), QStringLiteral(", ?").repeated(into.size())));
    int copied = 0;
    for (const char* order : {"ASC", "DESC"}) {
        sqlite3_stmt* select = nullptr;
        const QByteArray sql = QStringLiteral("SELECT _rowid_, %1 FROM main.%2 ORDER BY _rowid_ %3")
                                   .arg(from.join(QLatin1String(", ")), quoted(table), QLatin1String(order))
                                   .toUtf8();
        if (sqlite3_prepare_v2(src.handle(), sql.constData(), -1, &select, nullptr) != SQLITE_OK) {
            sqlite3_finalize(select);
            return copied;
        }
        // A damaged page ends the walk in this direction.
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int i = 0; i <= into.size(); ++i)
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(select, i));
            if (sqlite3_step(insert.get()) == SQLITE_DONE)
                copied += sqlite3_changes(dst.handle());
            insert.reset();
        }
        sqlite3_finalize(select);
    }
    return copied;
}

// Counters of the project's tables go on from the highest number the damaged file gave.
void keepCounters(const Connection& src, const Connection& dst, const QStringList& tables)
{
    sqlite3_stmt* old = nullptr;
    if (sqlite3_prepare_v2(src.handle(), "SELECT name, seq FROM main.sqlite_sequence", -1, &old, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(old);
        return;
    }
    const Statement update(dst, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
    const Statement add(dst,
                        QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                       "(SELECT 1 FROM main.sqlite_sequence WHERE name = ?1)"));
    while (sqlite3_step(old) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(old, 0)));
        const auto known = std::find_if(tables.begin(), tables.end(),
                                        [&](const QString& t) { return t.compare(name, Qt::CaseInsensitive) == 0; });
        if (known == tables.end())
            continue;
        const QByteArray table = known->toUtf8();
        for (const Statement* s : {&update, &add}) {
            sqlite3_bind_text(s->get(), 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s->get(), 2, sqlite3_column_int64(old, 1));
            sqlite3_step(s->get());
            s->reset();
        }
    }
    sqlite3_finalize(old);
}

// A cut-off file still claims its old length in its header, and then not even its
// table list can be read: make the claim match what is there.
void fitHeaderToFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3")))
        return;
    const auto be = [&](int at, int n) {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(header[at + i]);
        return v;
    };
    const quint32 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    if (pageSize < 512)
        return;
    const quint32 pages = quint32(file.size() / pageSize);
    if (be(28, 4) > pages) {
        const char count[4] = {char(pages >> 24), char(pages >> 16), char(pages >> 8), char(pages)};
        file.seek(28);
        file.write(count, 4);
    }
}

// Builds `fresh` from the program's schema and the rows of `damaged` that belong to
// the project's tables.
RepairReport rebuild(const QString& damaged, const QString& fresh, const QString& project)
{
    // Reading and writing stay on two connections: a damaged page then troubles
    // only the reading one.
    const Connection src(damaged, Connection::ReadOnly);
    QStringList theirTables;
    try {
        theirTables =
            jet::native::FirstColumn(src, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    } catch (const jet::JetError& e) {
        throw MaintenanceError(MaintenanceError::Unsalvageable, project, e.description());
    }

    const Connection dst(fresh, Connection::Create);
    dst.execute("BEGIN");
    dst.execute(SchemaScript("tables.sql").constData());
    dst.execute(SchemaScript("ownorder.sql").constData());
    if (theirTables.contains(kReferenceTables.front(), Qt::CaseInsensitive)) {
        for (const QString& statement : ReferenceFileSchema())
            dst.execute(statement.toUtf8().constData());
    }
    if (theirTables.contains(kNoteVersionsTable, Qt::CaseInsensitive)) {
        for (const QString& statement : NoteVersionsSchema())
            dst.execute(statement.toUtf8().constData());
    }
    if (theirTables.contains(kProjectSettingsTable, Qt::CaseInsensitive)
        || theirTables.contains(kProjectWordsTable, Qt::CaseInsensitive)) {
        for (const QString& statement : ProjectSettingsSchema())
            dst.execute(statement.toUtf8().constData());
    }
    const QStringList ours =
        jet::native::FirstColumn(dst, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    RepairReport report;
    report.damaged = true;
    QStringList found;
    for (const QString& table : theirTables) {
        const auto known = std::find_if(ours.begin(), ours.end(),
                                        [&](const QString& t) { return t.compare(table, Qt::CaseInsensitive) == 0; });
        if (known != ours.end())
            found << *known;
        else if (!IsSearchIndexTable(table))
            report.tablesLeftOut << table;
    }
    if (found.isEmpty())
        throw MaintenanceError(MaintenanceError::Unsalvageable, project);
    for (const QString& table : found)
        report.rowsSalvaged += salvageTable(src, dst, table);
    keepCounters(src, dst, found);
    dst.execute(SchemaScript("views.sql").constData());
    dst.execute(SchemaScript("indexes.sql").constData());
    // A search index is made anew from the rows saved, never copied.
    if (theirTables.contains(kSearchIndexTable, Qt::CaseInsensitive)) {
        for (const QString& statement : SearchIndexSchema())
            dst.execute(statement.toUtf8().constData());
        dst.execute("INSERT INTO NoteSearch (NoteSearch) VALUES ('rebuild')");
    }
    dst.execute("COMMIT");
    if (!dst.isSound())
        throw MaintenanceError(MaintenanceError::Unsalvageable, project,
                               QStringLiteral("the rebuilt file does not check out"));
    return report;
}

// Copies the held file's bytes as they are.
void copyBytes(const Connection& from, files::WorkFile& to)
{
    constexpr int kChunk = 1 << 20;
    const qint64 size = from.fileSize();
    for (qint64 at = 0; at < size; at += kChunk)
        to.write(at, from.readFile(at, int(std::min<qint64>(kChunk, size - at))));
}

// Keeps the damaged original under a name of its own: a second name for the same
// bytes where the file system allows it, a copy otherwise.
void keepDamaged(const Connection& original, const QString& project, const QString& copy, mode_t mode)
{
    const QByteArray name = QFile::encodeName(copy);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        throw files::SystemError(errno, copy);
    if (::link(QFile::encodeName(project).constData(), name.constData()) == 0)
        return;
    files::WorkFile part(copy, QStringLiteral("part"), mode);
    copyBytes(original, part);
    part.replaceTarget();
}

} // namespace

RepairReport Repair(const QString& project, const Progress& progress)
{
    return job::guarded(project, [&] {
        const mode_t mode = job::requireWritable(project);
        const auto held = job::hold(project);
        // A repaired project takes the place of the file: a program that has it open
        // would go on writing to the damaged one.
        if (files::openElsewhere(project))
            throw MaintenanceError(MaintenanceError::InUse, project);
        files::WorkFile fresh(project, QStringLiteral("repair"), mode);
        files::WorkFile readable(project, QStringLiteral("repair-read"));
        const jet::TickScope ticks = job::progressTicks(progress);
        if (held->isSound()) {
            if (!job::hasProjectTables(*held))
                throw MaintenanceError(MaintenanceError::NotAProject, project);
            // Sound pages can still lack what the program needs (a dropped saved query).
            const QStringList missing = MissingSchema([&held](const QString& sql, const QString& parameter) {
                return jet::native::FirstColumn(*held, sql, parameter);
            });
            if (missing.isEmpty())
                return RepairReport{};
        }
        // Rows are read from a copy, so that the original stays exactly as it was found.
        copyBytes(*held, readable);
        fitHeaderToFile(readable.path());
        RepairReport report = rebuild(readable.path(), fresh.path(), project);
        report.damagedCopy = project + QStringLiteral(".damaged");
        keepDamaged(*held, project, report.damagedCopy, mode);
        fresh.replaceTarget();
        return report;
    });
}

} // namespace db::maintenance
