#include "db/maintenance.h"

#include "db/fileerror.h"
#include "db/folders.h"
#include "db/opening.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>

namespace db::maintenance {

QString BackupPath(const QString& project)
{
    return project.left(project.size() - 4) + QStringLiteral(".bak");
}

void Backup(const QString& project)
{
    QFile source(project);
    if (!QFileInfo(project).isFile())
        throw FileError(53, QStringLiteral("File not found"));
    if (!source.open(QIODevice::ReadOnly))
        throw FileError::from(source);
    QSaveFile target(BackupPath(project));
    if (!target.open(QIODevice::WriteOnly))
        throw FileError::from(target);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFile::NoError)
            throw FileError::from(source);
        if (target.write(chunk) != chunk.size())
            throw FileError::from(target);
    }
    if (!target.commit())
        throw FileError::from(target);
}

// Replaces `target` by `replacement` in one step (both in one folder).
static void replaceFile(const QString& replacement, const QString& target)
{
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(target).constData()) != 0)
        throw jet::JetError(jet::CannotOpenFile, QStringLiteral("The file could not be replaced"));
}

void Compact(const QString& project)
{
    const QFileInfo info(project);
    if (!info.isFile())
        throw jet::JetError(jet::PathNotValid, QStringLiteral("'%1' isn't a valid path").arg(project));
    // An empty file of a name nobody else uses: the compacted copy is written into it.
    QTemporaryFile slot(info.absolutePath() + QStringLiteral("/New") + info.completeBaseName()
                        + QStringLiteral("-XXXXXX.tmp"));
    slot.setAutoRemove(false);
    if (!slot.open())
        throw jet::JetError(jet::CannotOpenFile, QStringLiteral("No room for the compacted copy beside the file"));
    const QString compacted = slot.fileName();
    slot.close();
    try {
        const jet::Workspace ws = jet::Workspace::logOn(programFile(kWorkgroupFile), kAdminAccount,
                                                        accountPassword(kAdminAccount));
        {
            const jet::Database db = ws.openDatabase(project);
            db.execute(QStringLiteral("VACUUM INTO ?"), {compacted});
        }
        {
            const jet::Database check = ws.openDatabase(compacted);
            jet::Recordset rs = check.openRecordset(QStringLiteral("PRAGMA quick_check"));
            if (rs.field(QStringLiteral("quick_check")).toString() != QLatin1String("ok"))
                throw jet::JetError(jet::CorruptDatabase, QStringLiteral("The compacted copy is damaged"));
        }
        QFile::setPermissions(compacted, QFile::permissions(project));
        replaceFile(compacted, project);
    } catch (...) {
        QFile::remove(compacted);
        throw;
    }
}

} // namespace db::maintenance
