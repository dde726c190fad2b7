#pragma once

#include "platform/jet/database.h"

#include <QString>

namespace db {

// The workgroup accounts and the passwords the program logs on with. The passwords
// are settings (group "Workgroup") whose defaults match the shipped workgroup file.
inline const QString kOrdinaryAccount = QStringLiteral("User");
inline const QString kAdminAccount = QStringLiteral("adm");
QString defaultPassword(const QString& account);
QString accountPassword(const QString& account);

// A connection of its own to stDBPath, logged on as the ordinary account (the data
// sources of the windows use one each).
jet::Database OpenProjectFile();
// The same for a project file named.
jet::Database OpenProjectAt(const QString& path);

// Logs on as the ordinary account and opens stDBPath into dbProject and wsProject.
// Engine errors (3028, 3029 log-on; 3044 missing file …) pass to the caller as JetError.
void OpenProjectDatabase();

// True when some table of dbProject, with surrounding blanks removed, is named
// exactly chkTable. A file that is not a database at all has no tables.
bool CheckDatabase(const QString& chkTable);

// Does an open database have the title table and the rest of the program's schema?
bool IsProjectDatabase(const jet::Database& db);

// True when a file is listed at path; false when it is not, or when asking fails.
bool FileExists(const QString& path);

} // namespace db
