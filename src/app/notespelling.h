#pragma once

#include <QString>

class QTextEdit;

// Spelling as the writer types, in every editable Note editor: misspelt words
// underlined with a red wave; a right-click on one offers suggestions, Add to Project
// Dictionary and Ignore. Edit › Spelling turns it on and off; the language and the
// project's own words are kept in the project.
namespace app {

// From a view that shows Notes in this editor, for as long as the editor lives.
void FollowNoteSpelling(QTextEdit* editor);

// Edit › Spelling: on or off for every editor, remembered between runs.
void SetSpellingOn(bool on);
bool SpellingOn();

// Edit › Spelling Language: the project's language, from the installed dictionaries.
void ChooseSpellingLanguage();

} // namespace app
