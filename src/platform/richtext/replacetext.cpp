/*
 * Find and replace over a QTextDocument. ReplaceAndFindNext steps through matches one at a time
 * with the caller's cursor and wraps to the start, while ReplaceAll rewrites every match inside
 * one edit block.
 */
#include "platform/richtext/replacetext.h"

#include <QTextCursor>

namespace richtext {

namespace {

bool isMatch(const QTextCursor& cursor, const Replacement& r)
{
    if (!cursor.hasSelection())
        return false;
    // The selection counts as a match only if searching again from its start, with the same flags,
    // selects exactly the same range. A selection that merely holds the text somewhere does not
    // count.
    QTextCursor again(cursor.document());
    again.setPosition(cursor.selectionStart());
    again = cursor.document()->find(r.find, again, r.flags);
    return again.selectionStart() == cursor.selectionStart() && again.selectionEnd() == cursor.selectionEnd();
}

} // namespace

bool ReplaceAndFindNext(QTextCursor& cursor, const Replacement& r)
{
    if (r.find.isEmpty())
        return false;
    if (isMatch(cursor, r))
        cursor.insertText(r.with);
    // The search starts at the cursor, which now stands after the replaced text or the unreplaced
    // selection, so the new text is not matched again.
    QTextCursor next = cursor.document()->find(r.find, cursor, r.flags);
    if (next.isNull())
        next = cursor.document()->find(r.find, 0, r.flags);
    if (next.isNull())
        return false;
    cursor = next;
    return true;
}

int ReplaceAll(QTextDocument& document, const Replacement& r)
{
    if (r.find.isEmpty())
        return 0;
    int replaced = 0;
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (QTextCursor found = document.find(r.find, 0, r.flags); !found.isNull();
         found = document.find(r.find, found, r.flags)) {
        found.insertText(r.with);
        ++replaced;
    }
    edit.endEditBlock();
    return replaced;
}

} // namespace richtext
