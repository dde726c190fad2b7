#include "db/utilitymessages.h"

#include "db/importnotes.h"

#include <QFileInfo>

namespace db::messages {

QString ImportFileMissing(const QString& notesFile)
{
    const QFileInfo info(notesFile);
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

} // namespace db::messages
