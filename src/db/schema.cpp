/*
 * Provides the program's schema scripts and checks a project against them. expected() runs
 * tables.sql and views.sql once on an in-memory database to learn the tables, their columns and
 * the views; MissingSchema compares a project against that through a FirstColumn query, with an
 * overload that builds the query from a jet::Database. AddMissingIndexes creates the indexes of
 * indexes.sql that a project lacks.
 */
#include "db/schema.h"

#include "platform/jet/jeterror.h"
#include "platform/jet/native.h"

#include <QFile>
#include <QRegularExpression>

namespace db {

QByteArray SchemaScript(const char* name)
{
    // Read from the Qt resources compiled into the program; a missing script throws instead of
    // giving an empty one.
    QFile f(QStringLiteral(":/schema/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        throw jet::JetError(jet::ReservedError,
                            QStringLiteral("The project schema %1 is missing").arg(QLatin1String(name)));
    return f.readAll();
}

namespace {

// The tables with their columns, and the views, that the program's scripts make.
struct Expected {
    QList<std::pair<QString, QStringList>> tables;
    QStringList views;
};

const Expected& expected()
{
    // Built on the first call only; the static's initialization is done once even with several
    // threads. Only tables.sql and views.sql run, so other scripts' tables are not expected.
    static const Expected schema = [] {
        Expected e;
        const jet::native::Connection memory(QStringLiteral(":memory:"), jet::native::Connection::Create);
        memory.execute(SchemaScript("tables.sql").constData());
        memory.execute(SchemaScript("views.sql").constData());
        const auto column0 = [&memory](const char* sql, const QString& parameter) {
            return jet::native::FirstColumn(memory, QString::fromLatin1(sql), parameter);
        };
        // Internal sqlite_ tables are skipped; the underscore is escaped so LIKE does not take it
        // as a wildcard.
        for (const QString& t : column0(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", {}))
            e.tables.append({t, column0("SELECT name FROM pragma_table_info(?)", t)});
        e.views = column0("SELECT name FROM sqlite_master WHERE type = 'view'", {});
        return e;
    }();
    return schema;
}

bool containsName(const QStringList& names, const QString& name) { return names.contains(name, Qt::CaseInsensitive); }

} // namespace

QStringList MissingSchema(const FirstColumn& query)
{
    const QStringList tables = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {});
    const QStringList views = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"), {});
    QStringList missing;
    for (const auto& [table, columns] : expected().tables) {
        // A missing table is reported by its name alone, without its columns; extra tables in the
        // project are ignored.
        if (!containsName(tables, table)) {
            missing << table;
            continue;
        }
        const QStringList theirs = query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), table);
        for (const QString& column : columns) {
            const bool older = table == QLatin1String("Notes") && column == QLatin1String("TextNote");
            if (!older && !containsName(theirs, column))
                missing << table + QLatin1Char('.') + column;
        }
    }
    for (const QString& view : expected().views) {
        if (!containsName(views, view))
            missing << view;
    }
    return missing;
}

QStringList MissingSchema(const jet::Database& db)
{
    return MissingSchema([&db](const QString& sql, const QString& parameter) {
        // A null parameter binds nothing, as for the queries above passed {}; an empty but
        // non-null one would still be bound.
        jet::Cursor rows = db.openCursor(sql, parameter.isNull() ? QVariantList() : QVariantList{parameter});
        QStringList values;
        while (rows.next())
            values << rows.text(0);
        return values;
    });
}

void AddMissingIndexes(const jet::Database& db)
{
    // Each match is one whole statement up to its semicolon, and group 1 is the index name.
    static const QRegularExpression kIndex(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS (\w+)[^;]*;)"));
    // The first JetError ends the loop, so the indexes after it also wait for the next opening.
    try {
        const QString script = QString::fromUtf8(SchemaScript("indexes.sql"));
        for (auto it = kIndex.globalMatch(script); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Only indexes absent by name are made; an existing index keeps its definition.
            if (db.openRecordset(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                 {m.captured(1)})
                    .eof())
                db.execute(m.captured(0));
        }
    } catch (const jet::JetError&) {
        // Read-only, busy or damaged: the project still opens, and the next opening tries again.
    }
}

} // namespace db
