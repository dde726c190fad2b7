/*
 * Builds the note-editing strip of the main window: three editable lists and two line edits for a
 * Note's place and source, a button to add a note type, a footnote toggle and a date label, each
 * after its caption. The constructor puts the fields into two halves inside one box layout.
 * resizeEvent switches that layout between one row and two as the width changes, and
 * minimumSizeHint reports the folded width so the window may be made narrower than one row.
 * requeryLists refills the lists from the open project while keeping the typed texts, and clear
 * empties fields and lists alike.
 */
#include "app/editpanel.h"

#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/jet/jeterror.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace app {

namespace {

// Sets the object name and hands the same widget back, so that each field is made, named and
// stored in one statement.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

EditPanel::EditPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picEditToolBar"));

    DBComboSlots = named(new QComboBox(this), "DBComboSlots");
    DBComboSlots->setEditable(true);
    DBComboSlots->setToolTip(QStringLiteral("Type in a Slot a select an existing slot from the drop list"));
    DBComboSlots->setMinimumContentsLength(12);

    txtKeys = named(new QLineEdit(this), "txtKeys");
    txtKeys->setToolTip(QStringLiteral("Enter a unique key to identify your note"));

    DBComboSource = named(new QComboBox(this), "DBComboSource");
    DBComboSource->setEditable(true);
    DBComboSource->setMinimumContentsLength(9);

    txtPageReference = named(new QLineEdit(this), "txtPageReference");
    txtPageReference->setMaximumWidth(80);

    DBComboNoteTypes = named(new QComboBox(this), "DBComboNoteTypes");
    DBComboNoteTypes->setEditable(true);
    DBComboNoteTypes->setMinimumContentsLength(8);

    cmdAddType = named(new QToolButton(this), "cmdAddType");
    cmdAddType->setText(QStringLiteral("+"));
    cmdAddType->setToolTip(QStringLiteral("Add a new Note Type"));

    // The button stands in for a check box. It is checkable, and the toggled connection below
    // keeps its caption in step with its state, so a setChecked from code also changes the
    // caption.
    chkFootnote = named(new QPushButton(QStringLiteral("No"), this), "chkFootnote");
    chkFootnote->setCheckable(true);
    chkFootnote->setMaximumWidth(48);
    connect(chkFootnote, &QPushButton::toggled, chkFootnote,
            [this](bool on) { chkFootnote->setText(on ? QStringLiteral("Yes") : QStringLiteral("No")); });

    lblDate = named(new QLabel(this), "lblDate");
    lblDate->setMinimumWidth(80);
    lblDate->setFrameShape(QFrame::StyledPanel);

    // The fields keep a readable width whatever their values, and share what is left.
    const int character = fontMetrics().averageCharWidth();
    // This policy sizes each list from the setMinimumContentsLength values above (12, 9 and 8
    // characters) rather than from its longest item, so a long Heading or source does not widen
    // the strip.
    for (QComboBox* list : {DBComboSlots, DBComboSource, DBComboNoteTypes})
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With an average character of 7 pixels, the key field keeps at least 98 pixels and the page
    // field 42; the page field also stays within its 80-pixel maximum.
    txtKeys->setMinimumWidth(14 * character);
    txtPageReference->setMinimumWidth(6 * character);

    // The fields of the Note's place and those of its source form two halves that stand
    // side by side, or one above the other where the window is too narrow for one row.
    rows_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    rows_->setContentsMargins(4, 2, 4, 2);
    auto* place = new QHBoxLayout;
    auto* source = new QHBoxLayout;
    // The stretch factors 6 and 5 share the spare width between the halves while they stand side
    // by side.
    rows_->addLayout(place, 6);
    rows_->addLayout(source, 5);
    // addField appends to whichever layout row points at, and it captures row by reference, so
    // pointing row at source below sends the later fields to the second half.
    QHBoxLayout* row = place;
    auto addField = [&](const QString& caption, QWidget* field, int stretch = 0) {
        auto* label = new QLabel(caption, this);
        // The buddy makes the caption's & key move the focus to its field.
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field, stretch);
    };
    addField(QStringLiteral("&Heading"), DBComboSlots, 3);
    addField(QStringLiteral("&SubHeading"), txtKeys, 3);
    addField(QStringLiteral("&Source"), DBComboSource, 2);
    row = source;
    addField(QStringLiteral("&Pages"), txtPageReference);
    addField(QStringLiteral("&Note Type"), DBComboNoteTypes, 2);
    row->addWidget(cmdAddType);
    addField(QStringLiteral("&FNote"), chkFootnote);
    addField(QStringLiteral("Date"), lblDate);

    // The halves are kept so that minimumSizeHint and resizeEvent can measure each of them apart
    // from rows_.
    place_ = place;
    source_ = source;
}

QSize EditPanel::minimumSizeHint() const
{
    // The window may be narrower than one row: the halves then fold.
    const QMargins margins = rows_->contentsMargins();
    // The width is that of the folded layout: the wider half's minimum plus the margins. For
    // example, halves of 300 and 260 pixels with 4-pixel margins give 308. The height is rows_'s
    // minimum in whatever direction it has now.
    const int width = std::max(place_->minimumSize().width(), source_->minimumSize().width());
    return {width + margins.left() + margins.right(), rows_->minimumSize().height()};
}

bool EditPanel::isFolded() const { return rows_->direction() == QBoxLayout::TopToBottom; }

void EditPanel::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first; the choice below uses the new width().
    QWidget::resizeEvent(event);
    const QMargins margins = rows_->contentsMargins();
    // One row needs both halves at their preferred widths plus the spacing and the margins. For
    // halves of 500 and 400 pixels, spacing 6 and margins of 4 and 4, a panel narrower than 914
    // pixels folds.
    const int oneRow =
        place_->sizeHint().width() + rows_->spacing() + source_->sizeHint().width() + margins.left() + margins.right();
    const auto direction = width() < oneRow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The direction is set only when it changes, so a resize that keeps the same arrangement does
    // not invalidate the layout.
    if (rows_->direction() != direction)
        rows_->setDirection(direction);
}

void EditPanel::showFromStart()
{
    // Each editor, including those inside the three lists, moves its cursor to the start without
    // selecting, so a value longer than its field shows its beginning. lineEdit() is non-null only
    // because the lists were made editable.
    for (QLineEdit* field :
         {DBComboSlots->lineEdit(), txtKeys, DBComboSource->lineEdit(), txtPageReference, DBComboNoteTypes->lineEdit()})
        field->home(false);
}

void EditPanel::clear()
{
    for (QComboBox* list : {DBComboSlots, DBComboSource, DBComboNoteTypes}) {
        list->clear();
        // After the items are removed, the typed text is emptied as well.
        list->setEditText({});
    }
    txtKeys->clear();
    txtPageReference->clear();
    // Unchecking also turns the caption back to "No" through the toggled connection.
    chkFootnote->setChecked(false);
    lblDate->clear();
}

void EditPanel::requeryLists()
{
    try {
        // The project database is opened before dbProject is read. A JetError thrown partway
        // leaves the lists refilled before it with their new items and the rest untouched.
        db::OpenProjectDatabase();
        const jet::Database& db = db::programState().dbProject;
        const auto fill = [](QComboBox* combo, const QStringList& items) {
            // The current text is saved first because clear() and addItems change it. setEditText
            // then restores what was typed, even if it is not among the new items.
            const QString text = combo->currentText();
            combo->clear();
            combo->addItems(items);
            combo->setEditText(text);
        };
        fill(DBComboSlots, db::HeadingList(db));
        fill(DBComboSource, db::SourceList(db));
        fill(DBComboNoteTypes, db::NoteTypeList(db));
    } catch (const jet::JetError&) {
        // The lists stay as they were.
    }
}

} // namespace app
