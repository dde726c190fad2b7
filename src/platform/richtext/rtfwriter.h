#pragma once

#include "platform/richtext/passage.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QTextDocument;

namespace richtext {

// The document as RTF that word processors open with its formatting: fonts, sizes,
// colours, bold, italic, underline, strike-through, alignment, paragraphs, line
// breaks and tabs. Pure ASCII: other characters are written as \uN.
QByteArray writeRtf(const QTextDocument& document);

// The pieces, for a writer that puts many documents into one file: the font and colour
// tables they share, and a document's paragraphs (without the last paragraph mark;
// `atEnd` goes before it, a footnote say).
class RtfTables {
public:
    int font(const QString& family); // its number, added when new
    int color(const QColor& color);  // from 1, added when new
    QByteArray header() const;       // {\fonttbl …}{\colortbl …}
private:
    QStringList fonts_;
    int last_ = -1;
    QList<QColor> colors_;
};
// Each object replacement character in the text (U+FFFC) is written by `object`, outside
// the formatting of its run; `paragraph` goes with every paragraph's own format (its
// line spacing, say).
void writeRtfBody(QByteArray& out, const Passage& passage, RtfTables& tables, const QByteArray& atEnd = {},
                  const std::function<void(QByteArray&)>& object = {}, const QByteArray& paragraph = {});
// Text as RTF: braces and backslashes escaped, other characters beyond ASCII as \uN.
void escapeRtfText(QByteArray& out, QStringView text);

// The document's text, with line breaks inside a paragraph written as "\n".
QString plainText(const QTextDocument& document);

} // namespace richtext
