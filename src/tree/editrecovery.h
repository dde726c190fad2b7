#pragma once

namespace tree {

class NoteDesk;
class frmTree;

// Typing kept through a crash or a power cut: while a Note is edited in the Tree View,
// its text and fields are written every few seconds to a recovery file beside the
// project, never to the Note. Save, Cancel or any other end of the edit removes it.

// Starts the keeping as an edit begins, and ends it (the file removed) as the edit ends.
void KeepEditForRecovery(NoteDesk& view, bool editing);

// After the view has loaded its project: an edit left behind by a crash is opened again
// as an edit, for the writer to save or cancel, and said so. Nothing is saved.
void OfferRecoveredEdit(frmTree& view);

} // namespace tree
