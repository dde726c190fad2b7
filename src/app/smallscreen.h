#pragma once

#include <QScreen>
#include <QWidget>

namespace app {

// The smallest screen the program was made for, exactly 640 by 480 pixels: there the
// views give up a bar, a caption or a choice to leave room for the Note.
inline bool OnSmallScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return screen && screen->size() == QSize(640, 480);
}

} // namespace app
