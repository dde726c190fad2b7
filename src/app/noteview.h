#pragma once

#include "platform/jet/database.h"

#include <QString>

class QTextEdit;
namespace controls {
class KeyedTree;
}

namespace app {

// The Tree View as the windows it opens see it (Search, Find, Links): they reach it
// through here, never through its class.
class NoteView {
public:
    virtual controls::KeyedTree& outlineTree() = 0;
    virtual QTextEdit* noteText() = 0;
    // The last clicked node, and whether it is a Sub-Heading.
    virtual QString currentNodeText() const = 0;
    virtual bool subHeadingSelected() const = 0;
    // What a search from the current node looks through, and how the dialog names it.
    virtual QString searchField() const = 0;
    virtual QString searchLabel() const = 0;
    // Points the note panel at the Notes of a Sub-Heading.
    virtual void showNotesOf(const QString& subHeading) = 0;
    // Search results in the note panel for the text as typed: the number of Notes found
    // (none: the panel and the results shown before are left as they were).
    virtual int ShowSearchResults(const jet::RecordSource& results, const QString& text) = 0;
    virtual bool showingSearchResults() const = 0;
    virtual void HideSearchResults() = 0;

protected:
    ~NoteView() = default;
};

// The open Tree View, or nullptr; the view says when it opens and closes.
NoteView* OpenNoteView();
void SetOpenNoteView(NoteView* view);

} // namespace app
