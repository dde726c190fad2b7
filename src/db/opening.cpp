/*
 * Logs on to the workgroup, opens project files, and tells whether a file looks like a project.
 * Passwords come from the program's settings under "Workgroup/<account>Password", with built-in
 * defaults. OpenProjectDatabase fills the shared program state, while OpenProjectFile and
 * OpenProjectAt give each caller a connection of its own.
 */
#include "db/opening.h"

#include "db/folders.h"
#include "db/programstate.h"
#include "db/schema.h"
#include "platform/jet/jeterror.h"

#include <QFileInfo>

namespace db {

QString defaultPassword(const QString& account)
{
    // Only the two known accounts have a built-in default; any other account has none.
    if (account == kOrdinaryAccount)
        return QStringLiteral("morivana417");
    if (account == kAdminAccount)
        return QStringLiteral("Falcone_TERSAN");
    return {};
}

QString accountPassword(const QString& account)
{
    const auto settings = programSettings();
    return settings
        ->value(QStringLiteral("Workgroup/") + account + QStringLiteral("Password"), defaultPassword(account))
        .toString();
}

jet::Database OpenProjectFile() { return OpenProjectAt(programState().stDBPath); }

jet::Database OpenProjectAt(const QString& path)
{
    return jet::Workspace::logOn(programFile(kWorkgroupFile), kOrdinaryAccount, accountPassword(kOrdinaryAccount))
        .openDatabase(path);
}

void OpenProjectDatabase()
{
    ProgramState& s = programState();
    // Drop the old connection first, so a failed reopening leaves nothing stale behind.
    s.dbProject.close();
    // The workspace logs on anew at each opening, so a changed password setting takes effect the
    // next time the project is opened.
    s.wsProject =
        jet::Workspace::logOn(programFile(kWorkgroupFile), kOrdinaryAccount, accountPassword(kOrdinaryAccount));
    s.dbProject = s.wsProject.openDatabase(s.stDBPath);
}

namespace {
bool HasTable(const jet::Database& db, const QString& chkTable)
{
    QStringList tables;
    try {
        tables = db.tableNames();
    } catch (const jet::JetError& e) {
        // A file the engine cannot read as a database, or finds corrupt, counts as having no
        // tables; any other engine error reaches the caller.
        if (e.number() == jet::UnrecognizedFormat || e.number() == jet::CorruptDatabase)
            return false;
        throw;
    }
    bool found = false;
    // Every name is checked, and the result is the same whatever the list's order.
    for (auto it = tables.crbegin(); it != tables.crend(); ++it)
        found = found || it->trimmed() == chkTable;
    return found;
}
} // namespace

bool CheckDatabase(const QString& chkTable) { return HasTable(programState().dbProject, chkTable); }

bool IsProjectDatabase(const jet::Database& db)
{
    // Both conditions must hold: the title table must exist and MissingSchema must report nothing
    // missing.
    return HasTable(db, QStringLiteral("tblThesaro")) && MissingSchema(db).isEmpty();
}

// An empty path is false without asking the file system, and a folder at the path is false too.
bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

} // namespace db
