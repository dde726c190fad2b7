#include "platform/richtext/noteoverlay.h"

#include <QTextBlock>
#include <QTextDocument>

namespace richtext {

NoteOverlay::NoteOverlay(QTextDocument* document) : QSyntaxHighlighter(document) {}

void NoteOverlay::setZoom(qreal factor)
{
    if (qFuzzyCompare(factor, zoom_))
        return;
    zoom_ = factor;
    rehighlight();
}

void NoteOverlay::highlightBlock(const QString&)
{
    if (qFuzzyCompare(zoom_, 1.0))
        return;
    const QTextBlock block = currentBlock();
    const qreal base = document()->defaultFont().pointSizeF();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment piece = it.fragment();
        const QTextCharFormat own = piece.charFormat();
        QTextCharFormat shown;
        shown.setFontPointSize((own.hasProperty(QTextFormat::FontPointSize) ? own.fontPointSize() : base) * zoom_);
        setFormat(piece.position() - block.position(), piece.length(), shown);
    }
}

} // namespace richtext
