#pragma once

#include <QString>

namespace tree {

class NoteDesk;

// The two modes of the main window while the Tree View is open.
void NavigateMode(NoteDesk& view);
void EditAddMode(NoteDesk& view);

// The Data menu's note commands.
void NewNote(NoteDesk& view);
void EditNote(NoteDesk& view);
void SaveNote(NoteDesk& view);
void CancelEdit(NoteDesk& view);
// True when something was typed or changed since the Note's edit began.
bool EditChanged(const NoteDesk& view);
void DeleteNote(NoteDesk& view);
void SaveNoteAs(NoteDesk& view);
void OpenTextFile(NoteDesk& view);
void AddNoteType();
void ChangeDatabaseTitle(NoteDesk& view);

// Sets the fields of the row about to be written from the edit panel and the note text.
void DataOutline_Validate(NoteDesk& view);

// Shows a Note's stored text (RTF, or plain text from elsewhere) in the note panel.
void ShowNote(NoteDesk& view, const QString& stored);

} // namespace tree
