#pragma once

#include <QString>

namespace db {

// True when a file named newTDBName, in any letter case, is in the folder of
// destinationFile. May rewrite destinationFile; callers rebuild it afterwards.
bool ThesaroFileExists(QString& destinationFile, QString& newTDBName);

// The titles a project may not have: empty, "Thesaro", "newquenda", "Quick Start"
// (compared exactly).
bool IsRefusedTitle(const QString& title);

// Copies the template to a new project file; throws FileError.
void CopyTemplate(const QString& destination);

// A new project with its title row, for the command line. Throws FileError 58 when
// the file exists (in any letter case), std::invalid_argument for a refused title,
// FileError or jet::JetError when it cannot be written.
void CreateProject(const QString& path, const QString& title);

} // namespace db
