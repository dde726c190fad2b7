#pragma once

#include "platform/richtext/passage.h"

#include <QByteArray>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace richtext {

// True when the bytes start like an RTF document ("{\rtf").
bool looksLikeRtf(const QByteArray& bytes);

// Reads RTF into a document (replacing what it held) or at a cursor: text, fonts,
// sizes, colours, bold, italic, underline, strike-through, alignment, paragraphs,
// line breaks and tabs; pictures, objects and other destinations are skipped.
// Malformed input never fails: whatever came before the fault is kept. Time and
// memory grow with the input only.
void readRtf(const QByteArray& rtf, QTextDocument* document);
// The same for RTF held as text (as the project stores it), whose characters beyond
// ASCII stand for themselves.
void readRtf(const QString& rtf, QTextDocument* document);
void insertRtf(const QByteArray& rtf, QTextCursor& cursor);
// Shows a Note as the project stores it: RTF, or plain text from an older program.
void readStoredNote(const QString& stored, QTextDocument* document);
// The same as a passage, from the stored text's UTF-8, for writers that need no editor.
Passage readStoredPassage(QByteArrayView utf8);
// The same handed on in pieces of `paragraphs` paragraphs as it is read, so that a Note of
// many short paragraphs is never held whole; the last piece ends where the Note does.
void readStoredPassage(QByteArrayView utf8, size_t paragraphs, const std::function<void(Passage&&)>& piece);

} // namespace richtext
