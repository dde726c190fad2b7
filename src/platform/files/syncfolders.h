#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Files in folders that a sync program (Syncthing, Nextcloud, Dropbox, OneDrive, Google
// Drive) or a network file system shares between devices.
namespace files {

// The copies beside `path` that a sync program made when two devices changed the file
// at once, by the names each program gives them ("Thesis.sync-conflict-20261214-101010-
// ABCDEFG.tdb", "Thesis (conflicted copy 2026-12-14 101010).tdb", "Thesis (Ann's
// conflicted copy 2026-12-14).tdb", "Thesis-LAPTOP-7Q2.tdb", "Thesis (1).tdb" …), oldest
// first.
QStringList ConflictCopiesOf(const QString& path);

// Moves a copy into the folder `folder` beside it (made when missing), under a name not
// yet taken there; never deletes. The new path, or nullopt when it could not be moved.
std::optional<QString> MoveAside(const QString& copy, const QString& folder);

// What shares the folder of `path` with other devices, for a warning ("Syncthing",
// "a network file system (nfs4)"), or nullopt for a folder of this device alone.
// `mountInfo` is the text of /proc/self/mountinfo; the sync programs are recognised by
// the files they keep at the top of the folders they watch.
std::optional<QString> SyncedFolderOf(const QString& path, const QString& mountInfo);
std::optional<QString> SyncedFolderOf(const QString& path);

} // namespace files
