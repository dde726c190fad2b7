#pragma once

#include <QSyntaxHighlighter>

// What an editor shows over a Note's own formatting without storing it: the text
// larger or smaller for reading. The stored fonts and sizes stay as they are.
namespace richtext {

class NoteOverlay : public QSyntaxHighlighter {
public:
    explicit NoteOverlay(QTextDocument* document);

    // 1 shows the text at its own size.
    void setZoom(qreal factor);
    qreal zoom() const { return zoom_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    qreal zoom_ = 1.0;
};

} // namespace richtext
