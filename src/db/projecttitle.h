#pragma once

#include "platform/jet/database.h"

#include <QString>

namespace db {

// The title lives in the title row, TitleID 1. An empty string when the row is
// missing or its title is empty.
QString ReadTitle(const jet::Database& db);

// Adds a title row; the counter gives it the next number (1 only for the very first).
void AddTitleRow(const jet::Database& db, const QString& title);

} // namespace db
