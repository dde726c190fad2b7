/*
 * Finds the program's read-only folder, the writer's own folder and the settings store.
 */
#include "db/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace db {

QString programFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    // The workgroup file beside the executable marks a build tree. Otherwise ../share/thesaro is
    // used if it exists, and the executable's folder is the fallback.
    if (QFileInfo::exists(exeDir + QLatin1Char('/') + kWorkgroupFile))
        return exeDir;
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/thesaro"));
    return QFileInfo::exists(installed) ? installed : exeDir;
}

QString programFile(const QString& name) { return programFolder() + QLatin1Char('/') + name; }

QString userFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is used when the platform knows no Documents location.
    if (docs.isEmpty())
        docs = QDir::homePath();
    const QString folder = docs + QStringLiteral("/Thesaro ME");
    QDir().mkpath(folder);
    return folder;
}

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("Thesaro ME"), QStringLiteral("Thesaro 32"));
}

int NumberSetting(const QString& key, int fallback, int least)
{
    // With fallback 10 and least 1, a stored 0 gives 1; a stored value that is not a number reads
    // as 0 and so also gives 1.
    return std::max(least, programSettings()->value(key, fallback).toInt());
}

} // namespace db
