#pragma once

namespace app {

// Opens the view that iViewChoice names on the chosen project (0 Tree View,
// -1 Outline View, 3 Datasheet View, 4 link generator; anything else opens nothing).
// Returns false when no view opened.
bool ShowChosenView();

} // namespace app
