#include "guisession.h"

#include "db/programstate.h"
#include "windows/everywindow.h"

GuiSession::FreshState::FreshState() { db::programState().reset(); }

GuiSession::GuiSession(Windows windows)
{
    if (windows == EveryWindow)
        windows::RegisterEveryWindow(main);
}
