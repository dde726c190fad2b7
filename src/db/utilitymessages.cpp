#include "db/utilitymessages.h"

#include "db/importnotes.h"
#include "platform/jet/jeterror.h"

#include <QFileInfo>

namespace db::messages {

QString BackupFailed(int fileErrorNumber, const QString& project)
{
    if (fileErrorNumber == 53)
        return QStringLiteral("File not found. Backup not completed.");
    return QStringLiteral("File or Disk Error. Backup not completed. Check that the disk is not full and that the disk "
                          "drive is ready.  If there is not a disk problem, then check that the file ")
        + project.left(project.size() - 4) + QStringLiteral(".bak is in the Thesaro ME folder.");
}

QString CompactFailed(int engineErrorNumber)
{
    // The file is in use by another program, or held open.
    if (engineErrorNumber == 3196 || engineErrorNumber == 3356 || engineErrorNumber == jet::FileLocked)
        return QStringLiteral("File error. Close down Thesaro ME and try again");
    return QStringLiteral("File or Disk Error. Compact operation not completed. Check that the disk is not full and "
                          "that the disk drive is ready.");
}

QString ImportFileMissing(const QString& notesFile)
{
    if (QFileInfo(notesFile).fileName() == kImportFile)
        return QStringLiteral("The file, expnotes.txt, is not in the Thesaro folder.\nCopy the file from the Fennick folder.");
    return QStringLiteral("The file, %1, was not found.").arg(notesFile);
}

} // namespace db::messages
