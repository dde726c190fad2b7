#pragma once

#include <QString>
#include <QTextDocument>

class QTextCursor;

// Find and replace in a document; the replaced text keeps the formatting of where it was.
namespace richtext {

struct Replacement {
    QString find;
    QString with;
    QTextDocument::FindFlags flags; // FindCaseSensitively, FindWholeWords
};

// Replaces the cursor's selection when it is a match, then selects the next match
// after it (from the start again at the end); false when the document holds none.
bool ReplaceAndFindNext(QTextCursor& cursor, const Replacement& replacement);

// Replaces every match as one step of the document's undo; the number replaced.
int ReplaceAll(QTextDocument& document, const Replacement& replacement);

} // namespace richtext
