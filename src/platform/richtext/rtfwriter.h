#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace richtext {

// The document as RTF that word processors open with its formatting: fonts, sizes,
// colours, bold, italic, underline, strike-through, alignment, paragraphs, line
// breaks and tabs. Pure ASCII: other characters are written as \uN.
QByteArray writeRtf(const QTextDocument& document);

// The document's text, with line breaks inside a paragraph written as "\n".
QString plainText(const QTextDocument& document);

} // namespace richtext
