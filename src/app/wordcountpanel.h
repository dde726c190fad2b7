#pragma once

class QTextEdit;

// The status bar's word count: the words of the Note an editor shows (of its selection
// while text is selected), and, where the project has a target, the essay's words
// against it ("3,412 of 5,000 words").
namespace app {

// From a view that shows Notes in this editor, for as long as the editor lives.
void FollowNoteWords(QTextEdit* editor);

// Counts the essay again: when a view opens, after a Note is saved, when the target changes.
void RefreshEssayWords();

} // namespace app
