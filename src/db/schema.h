#pragma once

#include "platform/jet/database.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

// The program's own schema, compiled into the program: never text read from a project.
namespace db {

// One script of the schema (tables.sql, views.sql, indexes.sql). Throws JetError.
QByteArray SchemaScript(const char* name);

// Runs a query written by the program with one bound text (or none) and gives its
// first column: the same check serves the engine stand-in and the maintenance jobs.
using FirstColumn = std::function<QStringList(const QString& sql, const QString& parameter)>;

// What of the program's schema a project lacks: tables, their columns and the saved
// queries ("qdfSlots", "Notes.PageReference"). An older project's want of
// Notes.TextNote and of the writer's order is no lack. Throws JetError.
QStringList MissingSchema(const FirstColumn& query);
QStringList MissingSchema(const jet::Database& db);

// Adds the indexes of indexes.sql that a project lacks. A project that cannot be
// written, or that another program holds, opens as it is: only lookups are slower.
void AddMissingIndexes(const jet::Database& db);

} // namespace db
