#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <QStringList>
#include <optional>

// Settings that belong to the project and travel with its file (the word target, the
// spelling language, …), by name, and its own words for spelling; in tables made when
// the first is written.
namespace db {

inline const QString kProjectSettingsTable = QStringLiteral("tblProjectSettings");
inline const QString kProjectWordsTable = QStringLiteral("tblProjectWords");
inline const QString kSpellingLanguage = QStringLiteral("SpellingLanguage");

QStringList ProjectSettingsSchema();

// Throws jet::JetError.
std::optional<QString> ProjectSetting(const jet::Database& db, const QString& name);
// Nothing removes the setting. Throws jet::JetError.
void SetProjectSetting(const jet::Database& db, const QString& name, const std::optional<QString>& value);

// The words spelling takes as correct in this project. Throws jet::JetError.
QStringList ProjectWords(const jet::Database& db);
void AddProjectWord(const jet::Database& db, const QString& word);

} // namespace db
