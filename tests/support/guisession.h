#pragma once

#include "app/mdiform1.h"
#include "recordingdesktop.h"
#include "scripteddialogs.h"

#include <QTemporaryDir>

// What a test of the program's windows starts from, made in init() and ended in
// cleanup(): a program state as at start, a temporary folder, boxes and dialogs answered
// from a script, a desktop that records, and the frame with every window registered as
// the program registers them (or the frame alone, to see what it does without them).
// The frame goes first, while the stand-ins still answer.
class GuiSession {
    struct FreshState {
        FreshState();
    };

public:
    enum Windows { EveryWindow, FrameOnly };
    explicit GuiSession(Windows windows = EveryWindow);

    QString filePath(const QString& name) const { return dir.filePath(name); }
    // A new project in the folder with its title and Notes (Heading, Sub-Heading, text),
    // made the program's project, the frame shown; its path.
    QString showProject(const QString& title, const QList<QStringList>& notes);

    FreshState fresh;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop{dir.filePath(QStringLiteral("printed.pdf"))};
    app::MDIForm1 main;
};
