#pragma once

#include <QString>

namespace files {
struct LockHolder;
}

// Messages shared by the windows and the command line.
namespace db::messages {

// The notes file is not where it was looked for.
QString ImportFileMissing(const QString& notesFile);
// The project could not be read because another program holds it locked.
QString ProjectInUse(const QString& project);
// The project is not written: the lock beside it says that another device has it open.
QString HeldElsewhere(const QString& project, const files::LockHolder& holder);
// The project title was refused.
inline const QString kInvalidTitle = QStringLiteral("Please enter a valid Title for your project.");

} // namespace db::messages
