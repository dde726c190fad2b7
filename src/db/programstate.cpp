#include "db/programstate.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace db {

void ProgramState::setProjectPath(const QString& path)
{
    const QFileInfo info(path);
    // The path is remembered (recent files) and used after the current folder changed.
    const QString absolute = path.isEmpty() ? path : info.absoluteFilePath();
    if (absolute != stDBPath) {
        // What belonged to the project chosen before ends with it.
        bNewProject = false;
        bStartNewNote = false;
        stDBTitle.clear();
    }
    stDBPath = absolute;
    stDBFile = info.fileName();
    stDBFolder = info.absolutePath();
    if (!stDBFolder.endsWith(QLatin1Char('/')))
        stDBFolder += QLatin1Char('/');
}

ProgramState& programState()
{
    // Lives for the whole run; its connection closes while the SQL layer still exists.
    static ProgramState* state = [] {
        qAddPostRoutine([] { programState().dbProject.close(); });
        return new ProgramState;
    }();
    return *state;
}

} // namespace db
