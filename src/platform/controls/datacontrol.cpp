/*
 * Wraps a jet recordset behind a navigation bar and keeps bound edits and lists in step with its
 * current row. Every move ends in moved(), which refills the bound widgets and emits repositioned.
 * A change made in a bound widget starts edit() or addNew(). update() copies the widgets into the
 * row, lets validating handlers adjust it, and writes it. savePending() is what the bar's moves
 * run first. The editing_ flag ties these together, and setEditing reports each change of it.
 */
#include "platform/controls/datacontrol.h"

#include "platform/controls/navigationbar.h"
#include "platform/jet/jeterror.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace controls {

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    bar_ = new NavigationBar(this);
    row->addWidget(bar_);
    connect(bar_, &NavigationBar::firstClicked, this, [this] { moveByBar(&DataControl::moveFirst); });
    connect(bar_, &NavigationBar::previousClicked, this, [this] { moveByBar(&DataControl::movePrevious); });
    connect(bar_, &NavigationBar::nextClicked, this, [this] { moveByBar(&DataControl::moveNext); });
    connect(bar_, &NavigationBar::lastClicked, this, [this] { moveByBar(&DataControl::moveLast); });
}

void DataControl::moveByBar(void (DataControl::*step)())
{
    // Bound fields are written before the row they show is left.
    if (!bound_.isEmpty() && !savePending())
        return;
    try {
        (this->*step)();
    } catch (const jet::JetError&) {
        // Moving past either end simply stays put.
    }
}

void DataControl::bind(QLineEdit* edit, const QString& field)
{
    bound_.append({edit, field});
    // Not textEdited: a screen reader or voice control sets the text without typing.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        // showing_ is true while showBound fills the edits, so the control's own setText starts no
        // edit.
        if (!showing_)
            userChanged();
    });
}

void DataControl::bind(QComboBox* list, const QString& field)
{
    bound_.append({list, field});
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so showBound
    // needs no guard here.
    connect(list, &QComboBox::activated, this, &DataControl::userChanged);
}

void DataControl::userChanged()
{
    // Once an edit is under way, later changes do not call edit() or addNew() again.
    if (editing_)
        return;
    try {
        if (hasCurrentRow())
            edit();
        else
            addNew(); // typing into an empty source starts its first row
    } catch (const jet::JetError& e) {
        // With no handler set, the engine's error is dropped and no edit begins.
        if (onError_)
            onError_(e);
    }
}

void DataControl::showBound()
{
    const QScopedValueRollback<bool> showing(showing_, true);
    for (const Binding& b : std::as_const(bound_)) {
        const QString value = field(b.field).toString();
        if (auto* edit = qobject_cast<QLineEdit*>(b.widget))
            edit->setText(value);
        else if (auto* list = qobject_cast<QComboBox*>(b.widget))
            list->setCurrentIndex(list->findText(value));
    }
}

void DataControl::takeBound()
{
    for (const Binding& b : std::as_const(bound_)) {
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(b.widget))
            text = edit->text();
        else if (auto* list = qobject_cast<QComboBox*>(b.widget))
            text = list->currentText();
        // Empty text is written as a null QVariant, not as an empty string.
        rs_.setField(b.field, text.isEmpty() ? QVariant() : QVariant(text));
    }
}

bool DataControl::savePending()
{
    if (!editing_)
        return true;
    if (check_ && !check_())
        return false;
    try {
        update();
    } catch (const jet::JetError& e) {
        if (onError_)
            onError_(e);
        return false;
    }
    // After the write, the recordset returns to the last modified row's bookmark, so a row just
    // added becomes the current one and is shown again.
    moveToBookmark(rs_.lastModified());
    return true;
}

void DataControl::setEditing(bool editing)
{
    // editingChanged is emitted only when the flag really changes.
    if (editing_ == editing)
        return;
    editing_ = editing;
    Q_EMIT editingChanged(editing);
}

void DataControl::refresh()
{
    setEditing(false);
    rs_.close();
    db_ = opener_();
    rs_ = db_.openTable(source_);
    moved();
}

// The new connection and rows are opened into locals first, so an empty source, or a JetError
// thrown while opening, leaves the old source, connection and edit untouched.
bool DataControl::refreshIfAny(const jet::RecordSource& source)
{
    jet::Database db = opener_();
    jet::Recordset rows = db.openTable(source);
    if (rows.recordCount() == 0)
        return false;
    setEditing(false);
    rs_.close();
    db_ = std::move(db);
    rs_ = std::move(rows);
    source_ = source;
    moved();
    return true;
}

void DataControl::setCaption(const QString& caption) { bar_->setCaption(caption); }
QString DataControl::caption() const { return bar_->caption(); }

// Example: absolutePosition 0 gives 1. With no rows, or at BOF or EOF, it gives 0.
int DataControl::position() const { return hasCurrentRow() ? rs_.absolutePosition() + 1 : 0; }

QVariant DataControl::field(const QString& name) const
{
    // During an edit the field is read even with no current row: a row begun by addNew on an empty
    // source still shows its values.
    return rs_.hasField(name) && (editing_ || hasCurrentRow()) ? rs_.field(name) : QVariant();
}

void DataControl::moved()
{
    showBound();
    Q_EMIT repositioned();
}

void DataControl::moveFirst()
{
    rs_.moveFirst();
    moved();
}

void DataControl::movePrevious()
{
    rs_.movePrevious();
    // Stepping back from the first row lands on BOF, so the recordset returns to the first row and
    // a row stays current.
    if (rs_.bof())
        rs_.moveFirst();
    moved();
}

void DataControl::moveNext()
{
    rs_.moveNext();
    // Likewise, stepping past the last row returns to it.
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
    setEditing(true);
    showBound(); // the new row's empty fields
}

void DataControl::edit()
{
    rs_.edit();
    setEditing(true);
}

void DataControl::update()
{
    takeBound();
    // validating comes after takeBound, so a handler's setField overrides a bound widget's value.
    Q_EMIT validating();
    rs_.update();
    setEditing(false);
}

void DataControl::cancelUpdate()
{
    // Only a pending edit is cancelled in the recordset. moved() then refills the widgets with the
    // stored values, dropping what was typed.
    if (editing_)
        rs_.cancelUpdate();
    setEditing(false);
    moved();
}

void DataControl::deleteCurrent() { rs_.deleteCurrent(); }

} // namespace controls
