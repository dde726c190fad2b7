/*
 * Builds the Datasheet View: a table of Notes fed by a NotesSheetModel, a navigation bar, and a
 * rich-text editor for the Note of the current row, with a hidden plain-text copy of it. Rows are
 * written when the current row changes: rowChanged saves the row being left through saveRow and
 * shows the new row's Note, or moves back when the save fails; the movingBack_ flag holds that
 * handler off while the code moves rows itself. load() must run after construction to open the
 * project into the model, and unload() undoes it once, whether it is called on failure or on
 * close. A file-level pointer makes the open sheet reachable through instance() until it unloads.
 */
#include "sheet/frmsheetview.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/editpanel.h"
#include "app/editroutines.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/menustates.h"
#include "app/projectacceptance.h"
#include "app/smallscreen.h"
#include "app/viewcommands.h"
#include "app/viewdispatch.h"
#include "app/wordcountpanel.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/controls/navigationbar.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "sheet/frmsearchsheet.h"
#include "sheet/notessheetmodel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace sheet {

namespace {

// The open sheet, cleared by unload() and the destructor.
frmSheetView* theSheet = nullptr;

using app::mainWindow;
QAction* mainItem(const char* name) { return mainWindow().menuItem(QString::fromLatin1(name)); }
void status1(int panel, const QString& text) { mainWindow().statusBar1()->setPanelText(panel, text); }

// Starting widths in pixels, one per model column in column order; the last column then stretches
// to fill the window.
const int kColumnWidths[db::SheetColumnCount] = {60, 90, 110, 180, 220, 80, 100, 50};

} // namespace

frmSheetView* frmSheetView::instance() { return theSheet; }

QString frmSheetView::navigationCaption(bool smallScreen)
{
    // Runs of spaces place the four captions over the bar's buttons; the small-screen version pads
    // the middle less.
    const auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
    if (smallScreen)
        return QStringLiteral("|< begining") + blanks(5) + QStringLiteral("< previous record/save current") + blanks(43)
               + QStringLiteral("next record/save current >") + blanks(4) + QStringLiteral("end/new>|");
    return QStringLiteral("|< begining") + blanks(5) + QStringLiteral("< previous record/save current") + blanks(96)
           + QStringLiteral("next record/save current >") + blanks(4) + QStringLiteral("new/end >|");
}

frmSheetView::frmSheetView(QWidget* parent) : QWidget(parent), model_(new NotesSheetModel(this))
{
    theSheet = this;
    setObjectName(QStringLiteral("frmSheetView"));
    setWindowTitle(QStringLiteral("Thesaro ME Datasheet View"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An undo or redo that restores rows reapplies the current filter, which reloads the model and
    // moves to the first row.
    connect(&app::History::instance(), &app::History::rowsRestored, this, [this] { applyFilter(model_->filter()); });

    DBGridDataheet = new QTableView(this);
    DBGridDataheet->setObjectName(QStringLiteral("DBGridDataheet"));
    DBGridDataheet->setAccessibleName(QStringLiteral("Notes"));
    DBGridDataheet->setModel(model_);
    DBGridDataheet->setToolTip(QStringLiteral("Add new, edit or delete notes. Move between records to save edits. "
                                              "<Delete> to delete record. Drag column borders to widen."));
    DBGridDataheet->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDataheet->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing a cell; Delete, Down and Esc reach eventFilter on the table first.
    DBGridDataheet->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    DBGridDataheet->setWordWrap(false);
    DBGridDataheet->verticalHeader()->setDefaultSectionSize(DBGridDataheet->fontMetrics().height() + 8);
    DBGridDataheet->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGridDataheet->verticalHeader()->setMinimumWidth(24);
    for (int c = 0; c < db::SheetColumnCount; ++c)
        DBGridDataheet->setColumnWidth(c, kColumnWidths[c]);
    DBGridDataheet->horizontalHeader()->setStretchLastSection(true);
    DBGridDataheet->installEventFilter(this);

    DataRecords = new controls::NavigationBar(this);
    DataRecords->setObjectName(QStringLiteral("DataRecords"));
    DataRecords->setCaption(navigationCaption(false));
    connect(DataRecords, &controls::NavigationBar::firstClicked, this, [this] { moveToRow(0); });
    // moveToRow clamps, so next from the last row stays there and saves it.
    connect(DataRecords, &controls::NavigationBar::previousClicked, this,
            [this] { moveToRow(std::max(0, currentRow() - 1)); });
    connect(DataRecords, &controls::NavigationBar::nextClicked, this, [this] { moveToRow(currentRow() + 1); });
    // The last Note, and from there the empty row where a new one goes.
    connect(DataRecords, &controls::NavigationBar::lastClicked, this, [this] {
        // With 5 Notes in rows 0 to 4 and the empty row 5: from row 2 this goes to 4, and from row
        // 4 on to 5.
        const int last = model_->noteCount() - 1;
        moveToRow(currentRow() >= last ? model_->noteCount() : last);
    });

    lblEditMessage =
        new QLabel(QStringLiteral("In Datasheet View, Heading, SubHeading, Note and Page Reference fields can be "
                                  "edited. Use Database View to edit all fields."),
                   this);
    lblEditMessage->setObjectName(QStringLiteral("lblEditMessage"));
    lblEditMessage->setAlignment(Qt::AlignCenter);
    lblEditMessage->setWordWrap(true);

    txtNote = new QTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setAcceptRichText(false); // a paste brings text, by the keys as by the menu
    txtNote->setAcceptRichText(true);
    txtNote->setAccessibleName(QStringLiteral("Note"));
    txtNote->installEventFilter(this);
    txtNoteText = new QPlainTextEdit(this);
    txtNoteText->setObjectName(QStringLiteral("txtNoteText"));
    txtNoteText->hide();

    auto* below = new QWidget(this);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    belowLayout->addWidget(DataRecords);
    belowLayout->addWidget(lblEditMessage);
    belowLayout->addWidget(txtNote, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splitSheet"));
    split->addWidget(DBGridDataheet);
    split->addWidget(below);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    resize(900, 640);

    // Every change of current row, by keys, clicks or moveToRow, passes through rowChanged.
    connect(
        DBGridDataheet->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex& previous) { rowChanged(current.row(), previous.row()); });
    for (auto changed : {&QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged})
        connect(txtNote, changed, this, [] { app::UpdateFormatButtons(mainWindow()); });
    connect(txtNote, &QTextEdit::currentCharFormatChanged, this, [] { app::UpdateFormatButtons(mainWindow()); });
}

frmSheetView::~frmSheetView()
{
    if (theSheet == this)
        theSheet = nullptr;
}

bool frmSheetView::load()
{
    app::MDIForm1& main = mainWindow();
    db::ProgramState& s = db::programState();
    // The sample project turns off the view-switching menus before anything else; unload turns
    // them back on.
    if (s.bQuickStart) {
        for (const char* name : {app::menu::mnuData, app::menu::mnuOutline, app::menu::mnuDatasheet})
            mainItem(name)->setEnabled(false);
    }
    // On refusal datasheet mode is switched off and loaded_ stays false, so resizing and
    // activation do not lay the window out, and closing does not try to save.
    if (!app::AcceptProjectForView(this, app::ProjectView::Datasheet)) {
        s.bDatasheetMode = false;
        return false;
    }
    loaded_ = true;
    for (const char* key : {app::tool::newdb, app::tool::opendb, app::tool::newnote, app::tool::editnote,
                            app::tool::saveas, app::tool::search, app::tool::link})
        main.toolButton(QString::fromLatin1(key))->setEnabled(false);
    app::SetMenuStates(main, app::Situation::DatasheetView);
    status1(1, QStringLiteral(" Loading ... please wait "));
    main.statusBar1()->repaint();
    try {
        // The shared project handle is closed before the model opens its own from the file.
        s.dbProject.close();
        model_->open(db::OpenProjectFile());
    } catch (const jet::JetError& e) {
        QApplication::restoreOverrideCursor();
        app::StandardErrorReport(e, QMessageBox::Critical);
        // unload() restores the main window, as on close.
        unload();
        return false;
    }
    // The sample project is only looked at.
    if (s.bQuickStart) {
        DBGridDataheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
        txtNote->setReadOnly(true);
    }
    main.progressBar1()->hide();
    status1(1, QStringLiteral("Datasheet View"));
    mainItem(app::menu::mnuOpenDB)->setEnabled(false);
    mainItem(app::menu::mnuNewDB)->setEnabled(false);
    mainItem(app::menu::mnuVertical)->setEnabled(true);
    app::FormatTools(main);
    txtNote->setCurrentCharFormat(QTextCharFormat());
    txtNote->setAlignment(Qt::AlignLeft);
    main.picEditToolBar()->hide();
    status1(4, QStringLiteral("Adjust row height and column widths by holding down right mouse button and dragging."));
    QApplication::restoreOverrideCursor();
    // On the fresh table this selects row 0, and rowChanged, with no previous row to save, shows
    // its Note.
    moveToRow(0);
    app::UpdateFormatButtons(main);
    return true;
}

int frmSheetView::currentRow() const { return DBGridDataheet->currentIndex().row(); }

void frmSheetView::moveToRow(int row)
{
    // Out-of-range rows are brought to the nearest real one, so callers may pass currentRow() + 1
    // or a row that has just been deleted.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    // The navigation bar saves the current row even where it cannot move.
    if (row == currentRow()) {
        if (saveCurrentRow()) // a new Note moves up, above a fresh empty row
            showNoteOf(currentRow());
        return;
    }
    // Keeps the column the writer was in, but never one left of the Heading; an invalid index
    // gives column -1 and so the Heading.
    const int column = std::max(DBGridDataheet->currentIndex().column(), int(db::ColHeading));
    DBGridDataheet->setCurrentIndex(model_->index(row, column));
    DBGridDataheet->scrollTo(model_->index(row, column));
}

void frmSheetView::showNoteOf(int row)
{
    // Signals are blocked so that loading a Note does not update the format buttons for every
    // change it makes.
    const QSignalBlocker quiet(txtNote);
    txtNote->clear();
    txtNote->setCurrentCharFormat(QTextCharFormat());
    richtext::readStoredNote(model_->note(row), txtNote->document());
    // Marked unmodified so that saveRow writes the Note only after the writer changes it.
    txtNote->document()->setModified(false);
    txtNoteText->setPlainText(richtext::plainText(*txtNote->document()));
}

bool frmSheetView::saveCurrentRow() { return saveRow(currentRow()); }

bool frmSheetView::saveRow(int row)
{
    // The editor's Note goes into the model only when it was typed in; the model row is submitted
    // either way, so cell edits are written too.
    if (txtNote->document()->isModified()) {
        const QString plain = richtext::plainText(*txtNote->document());
        if (plain.isEmpty()) {
            // As the Tree View: a Note emptied is not written over the one stored.
            app::msgBox(QStringLiteral("You have not entered a Note."), app::kAppTitle, QMessageBox::Warning);
            txtNote->setFocus();
            return false;
        }
        txtNoteText->setPlainText(plain);
        model_->setNote(row, QString::fromLatin1(richtext::writeRtf(*txtNote->document())), plain);
        txtNote->document()->setModified(false);
    }
    try {
        // The submit is wrapped in an app::Change named after the row's Sub-Heading.
        const app::Change change(
            QStringLiteral("Edit Note '%1'").arg(model_->index(row, db::ColSubHeading).data(Qt::EditRole).toString()));
        const bool changed = model_->hasPendingChange();
        model_->submitRow();
        // Word counts are refreshed only when something was pending, so moving between unchanged
        // rows costs nothing more.
        if (changed)
            app::RefreshEssayWords();
        return true;
    } catch (const jet::JetError&) {
        // The typing stays in the row, to be put right or undone with Esc.
        app::msgBox(QStringLiteral("Incorrect entry. Try again"), app::kAppTitle + QStringLiteral(" Data Entry Error"),
                    QMessageBox::Warning);
        status1(4, QStringLiteral("Put the entry right, or press Esc to undo the changes of this row."));
        return false;
    }
}

void frmSheetView::rowChanged(int current, int previous)
{
    // Set while code moves the current row itself, so those moves neither save nor reload the
    // editor.
    if (movingBack_)
        return;
    if (previous >= 0 && !saveRow(previous)) {
        // Back to the row that holds the typing; its Note stays in the editor.
        movingBack_ = true;
        // A row still holding unsubmitted edits is the one to return to, otherwise the row just
        // left; it is clamped because that row may no longer exist.
        const int back = model_->hasPendingChange() ? model_->pendingRow() : previous;
        DBGridDataheet->setCurrentIndex(model_->index(std::min(back, model_->rowCount() - 1),
                                                      std::max(DBGridDataheet->currentIndex().column(), 0)));
        movingBack_ = false;
        return;
    }
    if (current >= 0)
        showNoteOf(current);
}

void frmSheetView::revertCurrentRow()
{
    model_->revertRow();
    showNoteOf(currentRow());
    status1(4, {});
}

void frmSheetView::deleteCurrentRow()
{
    const int row = currentRow();
    // Nothing is deleted in the sample project or when there is no current row.
    if (row < 0 || db::programState().bQuickStart)
        return;
    // The empty new row has nothing stored: deleting it only drops the typing.
    if (model_->isNewRow(row)) {
        revertCurrentRow();
        return;
    }
    const QString subHeading = model_->index(row, db::ColSubHeading).data(Qt::EditRole).toString();
    try {
        // The confirmation is told whether the Sub-Heading has links; a refusal leaves everything
        // as it was.
        if (!app::ConfirmNoteDelete(!subHeading.isEmpty() && db::SubHeadingHasLinks(model_->database(), subHeading)))
            return;
        movingBack_ = true; // the row that follows takes its place: nothing to write
        const app::Change change(QStringLiteral("Delete Note '%1'").arg(subHeading));
        model_->deleteRow(row);
        movingBack_ = false;
    } catch (const jet::JetError& e) {
        movingBack_ = false;
        app::StandardErrorReport(e);
        return;
    }
    // Stays at the same row number, so the Note below takes the deleted one's place; after
    // deleting the last Note, moveToRow clamps to the new last row. showNoteOf then loads the
    // editor, since rowChanged was held off during the delete.
    moveToRow(row);
    showNoteOf(currentRow());
}

bool frmSheetView::applyFilter(const db::SheetFilter& filter)
{
    if (!saveCurrentRow())
        return false;
    // The new filter resets the model; the flag keeps the resulting row changes from saving rows
    // that are being replaced.
    movingBack_ = true;
    try {
        model_->setFilter(filter);
    } catch (const jet::JetError& e) {
        movingBack_ = false;
        app::StandardErrorReport(e);
        return false;
    }
    movingBack_ = false;
    moveToRow(0);
    showNoteOf(currentRow());
    return true;
}

bool frmSheetView::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into a cell's editor go to the editor, not here.
    if (watched == DBGridDataheet && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteCurrentRow();
            return true;
        }
        // Down from the last row writes it, as the navigation bar's next button does.
        if (key == Qt::Key_Down && currentRow() == model_->rowCount() - 1) {
            moveToRow(currentRow());
            return true;
        }
        // Esc reverts only when the model has unsubmitted changes; otherwise the table handles it.
        if (key == Qt::Key_Escape && model_->hasPendingChange()) {
            revertCurrentRow();
            return true;
        }
    }
    if (watched == txtNote) {
        // The Edit menu is there while the Note is being written; the plain-text copy
        // follows the Note whenever the editor is left.
        switch (event->type()) {
        case QEvent::FocusIn: mainItem(app::menu::mnuEdit)->setVisible(true); break;
        case QEvent::FocusOut:
            mainItem(app::menu::mnuEdit)->setVisible(false);
            txtNoteText->setPlainText(richtext::plainText(*txtNote->document()));
            break;
        case QEvent::ContextMenu:
            // The main window's Edit menu serves as the Note's context menu.
            mainWindow().menu(app::menu::mnuEdit)->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSheetView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only a loaded and still open sheet re-lays out the main window when it becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_ && !unloaded_) {
        layOut();
        DBGridDataheet->setFocus();
    }
}

void frmSheetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (loaded_ && !unloaded_)
        layOut();
}

void frmSheetView::layOut()
{
    app::MDIForm1& main = mainWindow();
    // The Datasheet needs the navigation toolbar: a hidden one is shown and its menu item checked.
    if (main.npToolbar()->isHidden()) {
        mainItem(app::menu::mnuNPToolbar)->setChecked(true);
        main.npToolbar()->show();
    }
    // Recomputed on each layout, since the window may move between screen sizes.
    DataRecords->setCaption(navigationCaption(app::OnSmallScreen(this)));
    for (const char* name : {app::menu::mnuCloseDSheet, app::menu::mnuCloseDSOpenDB}) {
        mainItem(name)->setEnabled(true);
        mainItem(name)->setVisible(true);
    }
}

void frmSheetView::closeEvent(QCloseEvent* event)
{
    // What was typed in the current row is written, or the window stays to put it right.
    if (loaded_ && !unloaded_ && (!saveCurrentRow() || !app::CloseProjectWindows())) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void frmSheetView::unload()
{
    // Runs once, though both a failed load and a close call it.
    if (unloaded_)
        return;
    unloaded_ = true;
    if (theSheet == this)
        theSheet = nullptr; // closed: the commands no longer reach it
    // Closing the filter window clears its filter on this sheet before the model is closed.
    if (frmSearchSheet* filter = frmSearchSheet::instance())
        filter->close();
    db::programState().bDatasheetMode = false;
    model_->close();
    app::MDIForm1* main = app::MDIForm1::instance();
    // With the main window gone, only the sheet's own state is reset.
    if (!main)
        return;
    app::FormatTools(*main);
    status1(1, {});
    status1(4, {});
    for (const char* name : {app::menu::mnuData, app::menu::mnuOutline, app::menu::mnuDatasheet})
        mainItem(name)->setEnabled(true);
    main->ShowNoProject();
}

} // namespace sheet
