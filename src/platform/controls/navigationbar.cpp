/*
 * Builds one row: first and previous buttons, a centred caption, then next and last. Each button
 * relays its click as the matching signal of the bar.
 */
#include "platform/controls/navigationbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace controls {

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    // No margins, so the bar fits flush into the form that holds it.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Each button gets an object name, a glyph for its text, and a spoken name for screen readers,
    // which cannot read the glyph as words.
    auto button = [this, row](const char* name, const QString& text, const QString& accessibleName,
                              void (NavigationBar::*clicked)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setAccessibleName(accessibleName);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, clicked);
        row->addWidget(b);
    };
    button("cmdFirst", QStringLiteral("|◀"), QStringLiteral("First record"), &NavigationBar::firstClicked);
    button("cmdPrevious", QStringLiteral("◀"), QStringLiteral("Previous record"), &NavigationBar::previousClicked);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lblCaption"));
    // Plain text, so a caption that contains markup is shown as it is.
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the caption all spare width, which keeps the buttons at their own size at
    // both ends.
    row->addWidget(caption_, 1);
    button("cmdNext", QStringLiteral("▶"), QStringLiteral("Next record"), &NavigationBar::nextClicked);
    button("cmdLast", QStringLiteral("▶|"), QStringLiteral("Last record"), &NavigationBar::lastClicked);
}

void NavigationBar::setCaption(const QString& caption) { caption_->setText(caption); }
QString NavigationBar::caption() const { return caption_->text(); }

} // namespace controls
