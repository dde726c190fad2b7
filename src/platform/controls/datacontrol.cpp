#include "platform/controls/datacontrol.h"

#include "platform/controls/navigationbar.h"
#include "platform/jet/jeterror.h"

#include <QHBoxLayout>

namespace controls {

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    bar_ = new NavigationBar(this);
    row->addWidget(bar_);
    const auto move = [this](void (DataControl::*step)()) {
        return [this, step] {
            try {
                (this->*step)();
            } catch (const jet::JetError&) {
                // Moving past either end simply stays put.
            }
        };
    };
    connect(bar_, &NavigationBar::firstClicked, this, move(&DataControl::moveFirst));
    connect(bar_, &NavigationBar::previousClicked, this, move(&DataControl::movePrevious));
    connect(bar_, &NavigationBar::nextClicked, this, move(&DataControl::moveNext));
    connect(bar_, &NavigationBar::lastClicked, this, move(&DataControl::moveLast));
}

void DataControl::refresh()
{
    editing_ = false;
    rs_.close();
    db_ = opener_();
    rs_ = db_.openTable(source_);
    moved();
}

void DataControl::setCaption(const QString& caption) { bar_->setCaption(caption); }
QString DataControl::caption() const { return bar_->caption(); }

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
