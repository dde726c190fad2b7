#pragma once

namespace app {
class MDIForm1;
}

namespace search {

// Gives the main window's Search, Find and Find Next their commands on the Tree View.
void RegisterSearch(app::MDIForm1& main);

// Search: the dialog for what the Tree View's last click chose (refused from a Link).
void mnuSearch_Click();
// Find asks for a whole word and selects it in the Tree View's Note from the insertion
// point; Find Next goes on from there (and is Find while no word has been asked for).
void mnuFind_Click();
void mnuFindNext_Click();

} // namespace search
