/*
 * Sets up the shared starting point for window tests. FreshState is the first member, so the
 * program state is reset before the folder, the scripted dialogs, the recording desktop and the
 * frame are built.
 */
#include "guisession.h"

#include "db/programstate.h"
#include "fixtures.h"
#include "windows/everywindow.h"

GuiSession::FreshState::FreshState() { db::programState().reset(); }

QString GuiSession::showProject(const QString& title, const QList<QStringList>& notes)
{
    const QString path = fixtures::newProject(dir.path());
    const jet::Database d = fixtures::open(path);
    fixtures::addTitleRow(d, title);
    // Each list gives the Heading, Sub-Heading and text by position; a missing position reads as
    // empty.
    for (const QStringList& note : notes)
        fixtures::addNote(d, note.value(0), note.value(1), note.value(2));
    db::programState().setProjectPath(path);
    main.show();
    return path;
}

GuiSession::GuiSession(Windows windows)
{
    if (windows == EveryWindow)
        windows::RegisterEveryWindow(main);
}
