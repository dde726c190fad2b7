/*
 * A syntax highlighter owned by its document shows zoomed sizes and red spelling waves as
 * display-only formats. Changing the zoom or the speller re-highlights the whole document. Between
 * readingStarts and readingEnds, blocks get only their zoom. readingEnds then arms a single-shot
 * timer whose catchUp re-highlights forty blocks per turn and rearms until the document ends.
 */
#include "platform/richtext/noteoverlay.h"

#include "platform/spelling/speller.h"

#include <QTextBlock>
#include <QTextDocument>

namespace richtext {

namespace {

constexpr int kBlocksAtATime = 40; // about a screenful of paragraphs
constexpr int kIdlePauseMs = 10;   // the event loop's turn between them

} // namespace

NoteOverlay::NoteOverlay(QTextDocument* document) : QSyntaxHighlighter(document)
{
    idle_.setSingleShot(true);
    idle_.setInterval(kIdlePauseMs);
    connect(&idle_, &QTimer::timeout, this, &NoteOverlay::catchUp);
}

NoteOverlay* NoteOverlay::of(QTextDocument* document)
{
    // QSyntaxHighlighter's constructor makes the document its parent, so a later call finds this
    // overlay instead of adding a second.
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
            // Only the point size is set, from the fragment's own size or the default: 10-point
            // text at zoom 1.5 shows at 15.
            shown.setFontPointSize((own.hasProperty(QTextFormat::FontPointSize) ? own.fontPointSize() : base) * zoom_);
            setFormat(piece.position() - block.position(), piece.length(), shown);
        }
    }
    if (!speller_ || !speller_->ok())
        return;
    if (reading_)
        return; // checked in the idle time once the Note is shown
    markMisspelt(text);
}

void NoteOverlay::readingEnds()
{
    reading_ = false;
    if (!speller_ || !speller_->ok())
        return;
    next_ = 0;
    idle_.start(); // once the Note is shown
}

void NoteOverlay::catchUp()
{
    QTextBlock block = document()->findBlockByNumber(next_);
    const int last = next_ + kBlocksAtATime;
    next_ = -1; // these are checked now
    // From next_ 0 this covers blocks 0 to 39, then next_ becomes 40 and the timer is restarted;
    // past the last block next_ stays -1.
    for (; block.isValid() && block.blockNumber() < last; block = block.next())
        rehighlightBlock(block);
    if (block.isValid()) {
        next_ = block.blockNumber();
        idle_.start();
    }
}

void NoteOverlay::markMisspelt(const QString& text)
{
    QTextCharFormat wave;
    wave.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wave.setUnderlineColor(Qt::red); // red on any theme
    const bool zoomed = !qFuzzyCompare(zoom_, 1.0);
    for (const spelling::WordSpan& word : spelling::Misspelt(*speller_, text)) {
        if (!zoomed) {
            setFormat(int(word.start), int(word.length), wave);
            continue;
        }
        // setFormat replaces a range's format, so when zoomed each character keeps its zoomed size
        // by merging the wave into it; one word may span fragments of different sizes.
        for (qsizetype i = word.start; i < word.start + word.length; ++i) { // over the zoom's sizes
            QTextCharFormat marked = format(int(i));
            marked.merge(wave);
            setFormat(int(i), 1, marked);
        }
    }
}

} // namespace richtext
