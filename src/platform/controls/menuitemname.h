#pragma once

class QAction;

namespace controls {

// A menu item whose caption marks more than one letter ("&Close Datasheet and &Open
// Database") is told to screen readers without its marks: Qt's own item keeps all but
// the first. Call once for each such item, before it is first shown.
void NameMenuItemWithoutMarks(QAction* item);

} // namespace controls
