#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <QStringList>
#include <optional>

// Settings that belong to the project and travel with its file (the word target, …),
// by name, in a table made when the first is written.
namespace db {

inline const QString kProjectSettingsTable = QStringLiteral("tblProjectSettings");

QStringList ProjectSettingsSchema();

// Throws jet::JetError.
std::optional<QString> ProjectSetting(const jet::Database& db, const QString& name);
// Nothing removes the setting. Throws jet::JetError.
void SetProjectSetting(const jet::Database& db, const QString& name, const std::optional<QString>& value);

} // namespace db
