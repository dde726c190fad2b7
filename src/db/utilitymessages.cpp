/*
 * Builds messages shared by the windows and the command line from a project or file path. The
 * import message and the lock message name some files by their file name only. The other messages
 * put the path into the text as they were given it.
 */
#include "db/utilitymessages.h"

#include "db/importnotes.h"
#include "platform/files/lockfile.h"

#include <QFileInfo>

namespace db::messages {

QString ImportFileMissing(const QString& notesFile)
{
    const QFileInfo info(notesFile);
    // Only when the file name is kImportFile does the message name the absolute folder that was
    // searched. Any other name gets the general not-found line with the path as given.
    if (info.fileName() == kImportFile)
        return QStringLiteral("The file, expnotes.txt, is not in the Thesaro folder.\nCopy the file from the Fennick "
                              "folder.\nThesaro ME looked for it in %1.")
            .arg(info.absolutePath());
    return QStringLiteral("The file, %1, was not found.").arg(notesFile);
}

QString ProjectInUse(const QString& project)
{
    return QStringLiteral("%1 is in use: another program holds it locked, so it could not be read. Nothing was "
                          "written; try again when it is free.")
        .arg(project);
}

QString HeldElsewhere(const QString& project, const files::LockHolder& holder)
{
    // %2, the holder, is used twice. The project and its lock file are given by file name only;
    // the lock file's path comes from LockFile::pathFor.
    return QStringLiteral(
               "%1 is open on %2 since %3, so it was not changed: written on two devices at once, one device's work "
               "is lost. Close it there first. (If %2 crashed or was switched off with it open, the lock file %4 "
               "beside it is left from then: remove it and try again.)")
        .arg(QFileInfo(project).fileName(), holder.who(), holder.sinceText(),
             QFileInfo(files::LockFile::pathFor(project)).fileName());
}

} // namespace db::messages
