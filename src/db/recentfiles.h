#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The recent-file list: up to five values "RecentFile1" (the most recent) to
// "RecentFile5" in the settings group "Recent Files". The File menu shows up to four
// of them; `captions` are the texts its entries 0 to 3 show now.
namespace db::recent {

// True when entry 1, 2 or 3 shows exactly this path. Entry 0 is not compared.
bool IsRecentFile(const QStringList& captions, const QString& path);

// Puts the path on top of the store, moving the others down one place (a path stored
// already leaves its old place: each is stored once), unless entry 0 already shows it
// or it is already on top.
void PushRecentFile(const QStringList& captions, const QString& path);

// The captions for the menu entries, from the first of them: the stored values, four
// at most. nullopt when the store has no "RecentFile1" (the menu is then left as it is).
std::optional<QStringList> LoadRecentFileMenu();

// What the File menu does with a project path (none: nothing): store it unless an
// entry 1 to 3 shows it, then return the entries' new captions.
QStringList UpdateFileMenu(const QStringList& captions, const QString& path);

// The stored values in the order of their numbers.
QStringList StoredRecentFiles();

} // namespace db::recent
