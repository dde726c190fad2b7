/*
 * Recognizes the sample project by its file name and copies it once from the program's files to
 * the user's folder, remembering the copy in a program setting.
 */
#include "db/quickstart.h"

#include "db/folders.h"

#include <QFile>
#include <QFileInfo>

namespace db {

bool IsQuickStart(const QString& pathOrName)
{
    return QFileInfo(pathOrName).fileName().compare(kQuickStartFile, Qt::CaseInsensitive) == 0;
}

void InstallQuickStart()
{
    const auto settings = programSettings();
    const QString installedKey = QStringLiteral("QuickStart/Installed");
    if (settings->value(installedKey).toBool())
        return;
    const QString source = programFile(kQuickStartFile);
    const QString target = userFolder() + QLatin1Char('/') + kQuickStartFile;
    // Without the installed sample, or when the copy below fails, the flag stays unset and the
    // next start tries again.
    if (!QFileInfo(source).isFile())
        return;
    if (!QFileInfo::exists(target)) {
        if (!QFile::copy(source, target))
            return;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    settings->setValue(installedKey, true);
}

} // namespace db
