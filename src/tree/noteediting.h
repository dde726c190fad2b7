#pragma once

#include <QString>

namespace tree {

class frmTree;

// The two modes of the main window while the Tree View is open.
void NavigateMode(frmTree& view);
void EditAddMode(frmTree& view);

// The Data menu's note commands.
void NewNote(frmTree& view);
void EditNote(frmTree& view);
void SaveNote(frmTree& view);
void CancelEdit(frmTree& view);
// True when something was typed or changed since the Note's edit began.
bool EditChanged(const frmTree& view);
void DeleteNote(frmTree& view);
void SaveNoteAs(frmTree& view);
void OpenTextFile(frmTree& view);
void AddNoteType();
void ChangeDatabaseTitle(frmTree& view);

// Sets the fields of the row about to be written from the edit panel and the note text.
void DataOutline_Validate(frmTree& view);

// Shows a Note's stored text (RTF, or plain text from elsewhere) in the note panel.
void ShowNote(frmTree& view, const QString& stored);

} // namespace tree
