#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <QVariant>

// Small projects made by code for the tests.
namespace fixtures {

// A fresh project copied from the built template.
QString newProject(const QString& folder, const QString& name = QStringLiteral("project.tdb"));

// A project as older versions made it: no Notes.TextNote, and the account "User"
// may not add note types.
QString olderProject(const QString& folder, const QString& name = QStringLiteral("older.tdb"));

// Opens a project as the program does (log-on as "User").
jet::Database open(const QString& path);

// Adds a Notes row; a null key makes a Heading-only row.
void addNote(const jet::Database& db, const QVariant& slot, const QVariant& key, const QString& text = {},
             bool footnote = false);
void addLink(const jet::Database& db, const QVariant& from, const QVariant& to);
void addTitleRow(const jet::Database& db, const QVariant& title);

// A plain text as a small RTF document, as the note editor stores Notes.
QString rtf(const QString& text);

// Writes a file holding these bytes.
QString writeFile(const QString& path, const QByteArray& bytes);

// The bytes of one part of a zip package (an ODT or Word file); empty when it has none.
QByteArray zipEntry(const QString& package, const char* name);

// Every row of a query, each row's values joined by "|" (Null shows as "<null>").
QStringList rows(const jet::Database& db, const QString& sql);

} // namespace fixtures
