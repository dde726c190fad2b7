#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace db {

// Read-only resources: the template, the workgroup file, help pages, the sound file.
// Beside the executable in the build tree, ../share/thesaro after installation.
QString programFolder();
QString programFile(const QString& name); // programFolder() + "/" + name

// The writer's own folder, "~/Documents/Thesaro ME", made on first use.
QString userFolder();

// The program's settings store (application "Thesaro 32").
std::unique_ptr<QSettings> programSettings();
// A whole number of the settings, never below `least` whatever the store holds.
int NumberSetting(const QString& key, int fallback, int least);

// The program as the desktop, its lock files and its recent documents name it.
inline const QString kProgramName = QStringLiteral("Thesaro ME");
inline const QString kProgramCommand = QStringLiteral("thesaro");

inline const QString kTemplateFile = QStringLiteral("newquenda.ndb");
inline const QString kWorkgroupFile = QStringLiteral("quenda.mda");
inline const QString kLinkSoundFile = QStringLiteral("link.wav");

} // namespace db
