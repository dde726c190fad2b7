#include "platform/controls/datacontrol.h"

#include "platform/jet/jeterror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace controls {

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto button = [this, row](const char* name, const QString& text, void (DataControl::*move)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, move] {
            try {
                (this->*move)();
            } catch (const jet::JetError&) {
                // Moving past either end simply stays put.
            }
        });
        row->addWidget(b);
    };
    button("cmdFirst", QStringLiteral("|◀"), &DataControl::moveFirst);
    button("cmdPrevious", QStringLiteral("◀"), &DataControl::movePrevious);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lblCaption"));
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    row->addWidget(caption_, 1);
    button("cmdNext", QStringLiteral("▶"), &DataControl::moveNext);
    button("cmdLast", QStringLiteral("▶|"), &DataControl::moveLast);
}

void DataControl::refresh()
{
    editing_ = false;
    rs_.close();
    db_ = opener_();
    rs_ = db_.openTable(source_);
    moved();
}

void DataControl::setCaption(const QString& caption) { caption_->setText(caption); }
QString DataControl::caption() const { return caption_->text(); }

int DataControl::position() const
{
    return hasCurrentRow() ? rs_.absolutePosition() + 1 : 0;
}

QVariant DataControl::field(const QString& name) const
{
    return rs_.hasField(name) && (editing_ || hasCurrentRow()) ? rs_.field(name) : QVariant();
}

void DataControl::moved() { Q_EMIT repositioned(); }

void DataControl::moveFirst()
{
    rs_.moveFirst();
    moved();
}

void DataControl::movePrevious()
{
    rs_.movePrevious();
    if (rs_.bof())
        rs_.moveFirst();
    moved();
}

void DataControl::moveNext()
{
    rs_.moveNext();
    if (rs_.eof())
        rs_.moveLast();
    moved();
}

void DataControl::moveLast()
{
    rs_.moveLast();
    moved();
}

void DataControl::moveToBookmark(qint64 bookmark)
{
    rs_.moveToBookmark(bookmark);
    moved();
}

void DataControl::addNew()
{
    rs_.addNew();
    editing_ = true;
}

void DataControl::edit()
{
    rs_.edit();
    editing_ = true;
}

void DataControl::update()
{
    Q_EMIT validating();
    rs_.update();
    editing_ = false;
}

void DataControl::cancelUpdate()
{
    if (editing_)
        rs_.cancelUpdate();
    editing_ = false;
    moved();
}

void DataControl::deleteCurrent()
{
    rs_.deleteCurrent();
}

} // namespace controls
