#pragma once

class QTextEdit;

// Options › Zoom In, Zoom Out and Normal Size: the text of every Note editor larger or
// smaller for reading, remembered between runs; no stored font or size changes.
namespace app {

// From a view that shows Notes in this editor, for as long as the editor lives.
void FollowNoteZoom(QTextEdit* editor);

// Steps of 10 %, from 50 % to 300 %; 0 goes back to the text's own size.
void ZoomNotes(int steps);

// The zoom now, 1 for the text's own size.
double NoteZoom();

} // namespace app
