#pragma once

class QAction;
class QToolBar;

namespace app {

// A toolbar's two-state button that can also show a mixed state (a selection that is
// partly bold, say): drawn half pressed, and told to screen readers as indeterminate.
void MakeMixedCapable(QToolBar* toolbar, QAction* button);
void SetMixed(QAction* button, bool mixed);
bool IsMixed(const QAction* button);

} // namespace app
