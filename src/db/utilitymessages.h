#pragma once

#include <QString>

// Messages shared by the windows and the command line.
namespace db::messages {

// The notes file is not where it was looked for.
QString ImportFileMissing(const QString& notesFile);
// The project could not be read because another program holds it locked.
QString ProjectInUse(const QString& project);
// The project title was refused.
inline const QString kInvalidTitle = QStringLiteral("Please enter a valid Title for your project.");

} // namespace db::messages
