/*
 * Brings a project in step with a reference file it follows. The path is made absolute, its format
 * taken from its suffix, the file read into sources, and the result handed to
 * db::ApplyReferenceFile. UpdateFromReferenceFile does the same for the path the database already
 * follows, and ReferenceUpdateText puts the update's counts in one line.
 */
#include "sources/referencefile.h"

#include "sources/sourcefiles.h"

#include <QFileInfo>

namespace sources {

db::ReferenceUpdate FollowReferenceFile(const jet::Database& db, const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<SourceFormat> format = SourceFormatOf(absolute);
    if (!format)
        throw SourceFileError(
            QStringLiteral("%1 is no reference file: follow a BibTeX (.bib), CSL JSON (.json) or RIS (.ris) file.")
                .arg(QFileInfo(path).fileName())
                .toStdString());
    // The whole file is read before ApplyReferenceFile runs, so a read error throws before the
    // database is touched.
    return db::ApplyReferenceFile(db, absolute, ReadSourceFile(absolute, *format));
}

std::optional<db::ReferenceUpdate> UpdateFromReferenceFile(const jet::Database& db)
{
    const std::optional<QString> path = db::FollowedFile(db);
    if (!path)
        return std::nullopt;
    return FollowReferenceFile(db, *path);
}

QString ReferenceUpdateText(const QString& path, const db::ReferenceUpdate& u)
{
    QStringList parts;
    if (u.added)
        parts << QStringLiteral("%1 source(s) added").arg(u.added);
    if (u.updated)
        parts << QStringLiteral("%1 updated").arg(u.updated);
    if (u.removed)
        parts << QStringLiteral("%1 removed").arg(u.removed);
    if (!u.kept.isEmpty())
        parts << QStringLiteral("%1 no longer in the file but kept, as Notes cite them (%2)")
                     .arg(u.kept.size())
                     .arg(u.kept.join(QStringLiteral(", ")));
    if (u.withoutKey)
        parts << QStringLiteral("%1 entr(ies) without a key left out").arg(u.withoutKey);
    const QString name = QFileInfo(path).fileName();
    // With added 2 and updated 1 this gives "refs.bib: 2 source(s) added, 1 updated."; with all
    // counts zero and nothing kept it gives the in-step line.
    return parts.isEmpty() ? QStringLiteral("%1: the sources are in step with it.").arg(name)
                           : QStringLiteral("%1: %2.").arg(name, parts.join(QStringLiteral(", ")));
}

} // namespace sources
