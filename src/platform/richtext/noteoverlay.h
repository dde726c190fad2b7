#pragma once

#include <QSyntaxHighlighter>
#include <QTimer>
#include <memory>

namespace spelling {
class Speller;
}

// What an editor shows over a Note's own formatting without storing it: the text
// larger or smaller for reading, and misspelt words underlined with a red wave. The
// stored fonts and sizes stay as they are.
namespace richtext {

class NoteOverlay : public QSyntaxHighlighter {
public:
    // The document's overlay, made on first use; it goes with the document.
    static NoteOverlay* of(QTextDocument* document);

    // 1 shows the text at its own size.
    void setZoom(qreal factor);
    qreal zoom() const { return zoom_; }
    // Nothing checks no spelling.
    void setSpeller(std::shared_ptr<const spelling::Speller> speller);
    const spelling::Speller* speller() const { return speller_.get(); }

    // A Note read whole into the document is checked once it is shown, a screenful of
    // paragraphs at a time in the idle time: opening it does not wait for spelling.
    void readingStarts() { reading_ = true; }
    void readingEnds();

protected:
    void highlightBlock(const QString& text) override;

private:
    explicit NoteOverlay(QTextDocument* document);
    void markMisspelt(const QString& text);
    void catchUp();

    qreal zoom_ = 1.0;
    std::shared_ptr<const spelling::Speller> speller_;
    bool reading_ = false;
    int next_ = -1; // the next block to check after a reading; -1 for none
    QTimer idle_;
};

} // namespace richtext
