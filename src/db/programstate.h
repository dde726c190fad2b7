#pragma once

#include "platform/jet/database.h"
#include "platform/jet/workspace.h"

#include <QString>

namespace db {

// The view a chooser asked for.
enum ViewChoice : int {
    OutlineViewChoice = -1,
    TreeViewChoice = 0,
    NoViewChoice = 2,
    DatasheetViewChoice = 3,
    LinkGeneratorChoice = 4,
    ChooserCancelled = 9, // the recent files' chooser was closed without a choice
};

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
    ViewChoice iViewChoice = NoViewChoice;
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
