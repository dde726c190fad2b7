#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace jet {
class Database;
}

// A Note's earlier versions: each save keeps the Note as it was before (its text, plain
// text, source, pages, type, footnote flag and date) in the project, for a while. They
// are kept by the Note's number, so they go with it when it is renamed or moved, and
// outlive its deletion by the same while.
namespace db {

inline const QString kNoteVersionsTable = QStringLiteral("tblNoteVersions");
QStringList NoteVersionsSchema();

// How long versions are kept, and how many a Note (settings "Versions/Days", "Versions/PerNote").
struct VersionsKept {
    int days = 90;
    int perNote = 50;
};
VersionsKept VersionsKeptSetting();
void SetVersionsKept(const VersionsKept& kept);

// Keeps the Note as it is now, before a save changes it; then forgets what is older or
// more than is kept. In the caller's transaction. Throws jet::JetError.
void KeepNoteVersion(const jet::Database& db, qint64 noteId, const QDateTime& now);

struct NoteVersion {
    qint64 id = 0;
    QDateTime savedAt; // when it was replaced
    QString date;      // the Note's own date then
    QString firstWords;
};

// The Note's versions, newest first. Throws jet::JetError.
QList<NoteVersion> NoteVersions(const jet::Database& db, qint64 noteId);

// A version's rich text (empty when it had only plain text) and plain text.
struct VersionText {
    QString rtf;
    QString plain;
};
VersionText NoteVersionText(const jet::Database& db, qint64 versionId);

// Saves a version as its Note, the Note as it was kept as one more version first. In the
// caller's transaction. Throws jet::JetError.
void RestoreNoteVersion(const jet::Database& db, qint64 versionId, const QDateTime& now);

} // namespace db
