#pragma once

#include "platform/jet/database.h"

#include <QByteArray>

// The program's own schema, compiled into the program: never text read from a project.
namespace db {

// One script of the schema (tables.sql, views.sql, indexes.sql). Throws JetError.
QByteArray SchemaScript(const char* name);

// Adds the indexes of indexes.sql that a project lacks. A project that cannot be
// written, or that another program holds, opens as it is: only lookups are slower.
void AddMissingIndexes(const jet::Database& db);

} // namespace db
