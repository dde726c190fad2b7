#include "platform/richtext/noteoverlay.h"

#include "platform/spelling/speller.h"

#include <QTextBlock>
#include <QTextDocument>

namespace richtext {

NoteOverlay::NoteOverlay(QTextDocument* document) : QSyntaxHighlighter(document) {}

NoteOverlay* NoteOverlay::of(QTextDocument* document)
{
    if (auto* overlay = document->findChild<NoteOverlay*>(QString(), Qt::FindDirectChildrenOnly))
        return overlay;
    return new NoteOverlay(document);
}

void NoteOverlay::setSpeller(std::shared_ptr<const spelling::Speller> speller)
{
    if (speller == speller_)
        return;
    speller_ = std::move(speller);
    rehighlight();
}

void NoteOverlay::setZoom(qreal factor)
{
    if (qFuzzyCompare(factor, zoom_))
        return;
    zoom_ = factor;
    rehighlight();
}

void NoteOverlay::highlightBlock(const QString& text)
{
    if (!qFuzzyCompare(zoom_, 1.0)) {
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
    if (!speller_ || !speller_->ok())
        return;
    for (const spelling::WordSpan& word : spelling::Misspelt(*speller_, text)) {
        for (qsizetype i = word.start; i < word.start + word.length; ++i) {
            QTextCharFormat marked = format(int(i));
            marked.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
            marked.setUnderlineColor(Qt::red); // red on any theme
            setFormat(int(i), 1, marked);
        }
    }
}

} // namespace richtext
