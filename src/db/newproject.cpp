/*
 * Creates a new project file by copying the program's template and then writing the title row into
 * it. CreateProject first refuses an existing file name, in any letter case, and a refused title.
 * It then copies the template through a temporary file, opens the copy with the ordinary account
 * and adds the title. If that step fails, the file is deleted.
 */
#include "db/newproject.h"

#include "db/fileerror.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/projecttitle.h"
#include "platform/jet/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace db {

bool ThesaroFileExists(QString& destinationFile, QString& newTDBName)
{
    const QDir folder = QFileInfo(destinationFile).absoluteDir();
    // Listing the folder and comparing names finds a clash in any letter case, whatever the file
    // system. On a match, destinationFile becomes the path of the existing entry.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(newTDBName, Qt::CaseInsensitive) == 0) {
            destinationFile = folder.filePath(name);
            return true;
        }
    }
    return false;
}

bool IsRefusedTitle(const QString& title)
{
    return title.isEmpty() || title == QLatin1String("Thesaro") || title == QLatin1String("newquenda")
           || title == QLatin1String("Quick Start");
}

void CopyTemplate(const QString& destination)
{
    QFile source(programFile(kTemplateFile));
    if (!source.open(QIODevice::ReadOnly))
        throw FileError::from(source);
    // Written under a temporary name first, so a failed copy leaves no half project.
    QSaveFile target(destination);
    if (!target.open(QIODevice::WriteOnly))
        throw FileError::from(target);
    // A failed write or commit leaves no file under the destination name, because QSaveFile moves
    // the file into place only on commit.
    if (target.write(source.readAll()) < 0 || !target.commit())
        throw FileError::from(target);
}

void CreateProject(const QString& path, const QString& title)
{
    QString destination = path;
    QString name = QFileInfo(path).fileName();
    // destination may be rewritten to the existing file's path; path is still used below.
    if (ThesaroFileExists(destination, name))
        throw FileError(58, name + QStringLiteral(" already exists."));
    if (IsRefusedTitle(title))
        throw std::invalid_argument("refused title");
    CopyTemplate(path);
    try {
        const jet::Database db =
            jet::Workspace::logOn(programFile(kWorkgroupFile), kOrdinaryAccount, accountPassword(kOrdinaryAccount))
                .openDatabase(path);
        AddTitleRow(db, title);
    } catch (...) {
        QFile::remove(path); // a project without its title is no use to anyone
        throw;
    }
}

} // namespace db
