#include "db/programstate.h"

#include <QFileInfo>

namespace db {

void ProgramState::setProjectPath(const QString& path)
{
    const QFileInfo info(path);
    stDBPath = path;
    stDBFile = info.fileName();
    stDBFolder = info.absolutePath();
    if (!stDBFolder.endsWith(QLatin1Char('/')))
        stDBFolder += QLatin1Char('/');
}

ProgramState& programState()
{
    static ProgramState state;
    return state;
}

} // namespace db
