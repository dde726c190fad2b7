#pragma once

#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"

#include <QFile>

// A new project for a benchmark, made the current project; returns its connection.
inline jet::Database NewBenchProject(const QString& path)
{
    QFile::copy(db::programFile(db::kTemplateFile), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db::programState().setProjectPath(path);
    return db::OpenProjectFile();
}
