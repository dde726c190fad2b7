#pragma once

#include "platform/jet/database.h"

#include <QDate>
#include <QString>

// The bibliography as a plain text file: every source of the project, its fields on
// lines of their own, CR LF line ends, UTF-8.
namespace sources {

// The file for a name the writer typed: "<name>.txt" in `folder`, the name kept inside
// it (a "/" in it is written "_", so no name reaches another folder).
QString BiblioFilePath(const QString& folder, const QString& name);

// Writes the file, replacing an older one only once the new one is complete. `date`
// is written as the system writes a short date. Throws JetError for the project and
// std::runtime_error (with the reason) for the file.
void WriteBiblioFile(const jet::Database& db, const QString& title, const QString& path,
                     const QDate& date = QDate::currentDate());

} // namespace sources
