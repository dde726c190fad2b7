#pragma once

#include "platform/jet/database.h"
#include "platform/jet/workspace.h"

#include <QString>

namespace db {

// What the program knows about the project for the whole run. One instance;
// tests reset it between cases.
struct ProgramState {
    jet::Database dbProject; // replaced by every OpenProjectDatabase
    jet::Workspace wsProject;
    QString stDBPath;   // full path of the current project file
    QString stDBFolder; // its folder, always ending in "/"
    QString stDBFile;   // its file name
    QString stDBTitle;
    bool bNewProject = false;   // the next view load writes the title row
    bool bStartNewNote = false; // the Tree View of a new project starts a new Note
    int iViewChoice = 2;        // 0 Tree, -1 Outline, 3 Datasheet, 4 link generator, else nothing
    bool bDatasheetMode = false;
    bool bQuickStart = false;
    bool bLoadFailed = false;

    // Sets stDBPath (made absolute), stDBFolder and stDBFile together. Another project
    // than the current one ends the flags and title of the one before.
    void setProjectPath(const QString& path);
    void reset() { *this = ProgramState(); }
};

ProgramState& programState();

} // namespace db
