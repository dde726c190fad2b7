// Repair: rebuild a damaged project from what can still be read of it.

#include "db/fileerror.h"
#include "db/maintenance.h"
#include "platform/jet/jeterror.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace db::maintenance {

namespace {

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const QString& sql) { sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    }
};

struct SchemaEntry {
    QString type, name, sql;
};

jet::JetError unreadable(const QString& why)
{
    return {jet::CorruptDatabase, QStringLiteral("Nothing could be salvaged from the file: %1").arg(why)};
}

QString quoted(const QString& name)
{
    QString q = name;
    return QLatin1Char('"') + q.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error);
        sqlite3_free(error);
        throw jet::JetError(jet::ReservedError, text);
    }
}

bool isSound(sqlite3* db)
{
    Statement check(db, QStringLiteral("PRAGMA integrity_check"));
    return check && sqlite3_step(check.stmt) == SQLITE_ROW && check.text(0) == QLatin1String("ok");
}

// As much of the schema as can be read, in the order it was made.
std::vector<SchemaEntry> readSchema(sqlite3* db)
{
    std::vector<SchemaEntry> entries;
    Statement q(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
    if (!q)
        throw unreadable(QString::fromUtf8(sqlite3_errmsg(db)));
    while (sqlite3_step(q.stmt) == SQLITE_ROW)
        entries.push_back({q.text(0), q.text(1), q.text(2)});
    return entries;
}

// Copies the rows of one table that can be read, walking from both ends so that
// rows beyond a damaged page are reached too. Returns the rows copied.
int salvageTable(sqlite3* src, sqlite3* db, const QString& table)
{
    QStringList columns;
    {
        Statement info(db, QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted(table)));
        while (info && sqlite3_step(info.stmt) == SQLITE_ROW)
            columns << quoted(info.text(1));
    }
    const QString list = columns.join(QLatin1String(", "));
    Statement insert(db, QStringLiteral("INSERT OR IGNORE INTO main.%1 (_rowid_, %2) VALUES (?%3)")
                             .arg(quoted(table), list, QStringLiteral(", ?").repeated(columns.size())));
    if (!insert)
        return 0;
    int copied = 0;
    for (const char* order : {"ASC", "DESC"}) {
        Statement select(src, QStringLiteral("SELECT _rowid_, %1 FROM %2 ORDER BY _rowid_ %3")
                                 .arg(list, quoted(table), QLatin1String(order)));
        while (select && sqlite3_step(select.stmt) == SQLITE_ROW) {
            for (int i = 0; i <= columns.size(); ++i)
                sqlite3_bind_value(insert.stmt, i + 1, sqlite3_column_value(select.stmt, i));
            if (sqlite3_step(insert.stmt) == SQLITE_DONE)
                copied += sqlite3_changes(db);
            sqlite3_reset(insert.stmt);
        }
    }
    return copied;
}

// Counters go on from the highest number the damaged file had given.
void keepCounters(sqlite3* src, sqlite3* db)
{
    Statement old(src, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    while (old && sqlite3_step(old.stmt) == SQLITE_ROW) {
        Statement update(db, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        Statement add(db, QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                         "(SELECT 1 FROM main.sqlite_sequence WHERE name = ?1)"));
        for (Statement* s : {&update, &add}) {
            if (!*s)
                continue;
            sqlite3_bind_value(s->stmt, 1, sqlite3_column_value(old.stmt, 0));
            sqlite3_bind_value(s->stmt, 2, sqlite3_column_value(old.stmt, 1));
            sqlite3_step(s->stmt);
        }
    }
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

int rebuild(const QString& damaged, const QString& fresh)
{
    // Reading and writing stay on two connections: a damaged page then troubles
    // only the reading one.
    Connection src;
    if (sqlite3_open_v2(QFile::encodeName(damaged).constData(), &src.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw unreadable(QString::fromUtf8(sqlite3_errmsg(src.db)));
    const std::vector<SchemaEntry> schema = readSchema(src.db);
    Connection dst;
    if (sqlite3_open_v2(QFile::encodeName(fresh).constData(), &dst.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw jet::JetError(jet::CannotOpenFile, QString::fromUtf8(sqlite3_errmsg(dst.db)));
    exec(dst.db, QStringLiteral("BEGIN"));
    QStringList tables;
    for (const SchemaEntry& e : schema) {
        if (e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_"))) {
            exec(dst.db, e.sql);
            tables << e.name;
        }
    }
    if (tables.isEmpty())
        throw unreadable(QStringLiteral("no table could be read"));
    int copied = 0;
    for (const QString& table : tables)
        copied += salvageTable(src.db, dst.db, table);
    keepCounters(src.db, dst.db);
    for (const SchemaEntry& e : schema) {
        if (e.type != QLatin1String("table"))
            exec(dst.db, e.sql);
    }
    exec(dst.db, QStringLiteral("COMMIT"));
    if (!isSound(dst.db))
        throw unreadable(QStringLiteral("the rebuilt file does not check out"));
    return copied;
}

} // namespace

RepairReport Repair(const QString& project)
{
    if (!QFileInfo(project).isFile())
        throw FileError(53, QStringLiteral("File not found"));
    {
        Connection check;
        if (sqlite3_open_v2(QFile::encodeName(project).constData(), &check.db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && isSound(check.db))
            return {};
    }

    const QFileInfo info(project);
    QTemporaryFile slot(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral("-repair-XXXXXX"));
    slot.setAutoRemove(false);
    if (!slot.open())
        throw FileError::from(slot);
    const QString fresh = slot.fileName();
    slot.close();

    // Rows are read from a copy, so that the original stays exactly as it was found.
    const QString readable = fresh + QStringLiteral(".read");
    RepairReport report;
    report.damaged = true;
    report.damagedCopy = project + QStringLiteral(".damaged");
    try {
        if (!QFile::copy(project, readable))
            throw FileError(75, QStringLiteral("The file could not be read"));
        fitHeaderToFile(readable);
        report.rowsSalvaged = rebuild(readable, fresh);
        QFile::remove(readable);
        QFile::remove(report.damagedCopy);
        QFile original(project);
        if (!original.copy(report.damagedCopy))
            throw FileError::from(original);
        QFile::setPermissions(fresh, QFile::permissions(project));
        if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(project).constData()) != 0)
            throw FileError(75, QStringLiteral("The repaired file could not take the project's place"));
    } catch (...) {
        QFile::remove(readable);
        QFile::remove(fresh);
        throw;
    }
    return report;
}

} // namespace db::maintenance
