/*
 * The Links window and the main-window commands that open it. The constructor builds a list of the
 * current Sub-Heading's Links, an editable drop list of possible ends and the buttons, then fills
 * both lists from the project through requery. AddLink, SaveLink and CancelLink move the window
 * between browsing, where the drop list is disabled and only Add is offered, and editing. Saving
 * and deleting go through the tree helpers that write the Link and show it in the outline tree,
 * after which requery reloads the lists. mayClose treats an enabled Save button as an unsaved
 * edit.
 */
#include "links/frmlinks.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/noteview.h"
#include "app/waitcursor.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/outline.h"
#include "db/programstate.h"
#include "links/frmhalvionwizard.h"
#include "nodes/treelinks.h"
#include "platform/controls/keyedtree.h"
#include "platform/jet/jeterror.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace links {

namespace {

void inform(const QString& text) { app::msgBox(text, app::kAppTitle, QMessageBox::Information); }

// Opens the project database before handing out the reference held in program state, so every
// caller reads from an opened project.
const jet::Database& project()
{
    db::OpenProjectDatabase();
    return db::programState().dbProject;
}

} // namespace

frmLinks::frmLinks(app::NoteView& view, QWidget* parent) : ClosingDialog(parent), view_(view)
{
    app::WaitCursor wait;
    setObjectName(QStringLiteral("frmLinks"));
    setWindowTitle(QStringLiteral("Thesaro ME Linked Sub-Headings"));
    // The label keeps the Sub-Heading that was current when the window opened, and current() reads
    // it back. Every query, save and delete therefore works on this text, even if the tree's
    // selection moves later. Plain text keeps a name containing markup from being rendered as rich
    // text.
    lblKeyFrom = new QLabel(view.currentNodeText(), this);
    lblKeyFrom->setObjectName(QStringLiteral("lblKeyFrom"));
    lblKeyFrom->setTextFormat(Qt::PlainText);
    DBListLinks = new QListWidget(this);
    DBListLinks->setObjectName(QStringLiteral("DBListLinks"));
    DBListLinks->setToolTip(QStringLiteral("Exisiting Links for this Note"));
    DBListLinks->setAccessibleName(QStringLiteral("Links"));
    DBComboAddLink = new QComboBox(this);
    DBComboAddLink->setObjectName(QStringLiteral("DBComboAddLink"));
    DBComboAddLink->setEditable(true);
    // A typed name that is not in the list is not added to it; SaveLink takes the edit text as
    // typed.
    DBComboAddLink->setInsertPolicy(QComboBox::NoInsert);
    DBComboAddLink->setToolTip(QStringLiteral("Select a key from the drop list to create a link to that Key's Note"));
    cmdAddLink = app::NamedButton(this, "cmdAddLink", QStringLiteral("&Add Link"));
    cmdSaveLink = app::NamedButton(this, "cmdSaveLink", QStringLiteral("Save &Link"));
    cmdCancelLink = app::NamedButton(this, "cmdCancelLink", QStringLiteral("Ca&ncel"));
    cmdZapLink = app::NamedButton(this, "cmdZapLink", QStringLiteral("&Delete Link"));
    cmdClose = app::NamedButton(this, "cmdClose", QStringLiteral("&Close"));

    auto* lists = new QVBoxLayout;
    lists->addWidget(lblKeyFrom);
    lists->addWidget(DBListLinks, 1);
    lists->addWidget(DBComboAddLink);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAddLink, cmdSaveLink, cmdCancelLink, cmdZapLink, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(cmdAddLink, &QPushButton::clicked, this, &frmLinks::AddLink);
    connect(cmdSaveLink, &QPushButton::clicked, this, &frmLinks::SaveLink);
    connect(cmdCancelLink, &QPushButton::clicked, this, &frmLinks::CancelLink);
    connect(cmdZapLink, &QPushButton::clicked, this, &frmLinks::ZapLink);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(DBListLinks, &QListWidget::itemClicked, this, [this] { ChooseLink(false); });
    // A row chosen with the keys is chosen as a click chooses it. The focus arriving makes
    // a row current without selecting it: that chooses nothing.
    connect(DBListLinks, &QListWidget::itemSelectionChanged, this, [this] {
        if (DBListLinks->hasFocus() && !DBListLinks->selectedItems().isEmpty())
            ChooseLink(false);
    });
    connect(DBListLinks, &QListWidget::itemDoubleClicked, this, [this] { ChooseLink(true); });

    try {
        requery();
    } catch (const jet::JetError&) {
        // A window that could not read its lists still opens, empty.
    }
    browsing();
    // Delete stays off until a row of the list has been chosen, because only ChooseLink enables
    // it.
    cmdZapLink->setEnabled(false);
    app::CentreWindow(this);
}

QString frmLinks::current() const { return lblKeyFrom->text(); }

// The Links of the current Sub-Heading (compared as equal, ignoring case, never as a
// pattern) and every other Sub-Heading as a possible end.
void frmLinks::requery()
{
    const jet::Database& db = project();
    DBListLinks->clear();
    for (jet::Recordset linked = db::QueryLinksFrom(db, current()); !linked.eof(); linked.moveNext())
        DBListLinks->addItem(linked.field(QStringLiteral("LinkTo")).toString());
    // Clearing the combo also empties its edit text, so the typed text is kept and put back after
    // the refill. For example, "Rivers" typed before a save is still there once the list is
    // rebuilt.
    const QString typed = DBComboAddLink->currentText();
    DBComboAddLink->clear();
    DBComboAddLink->addItems(db::OtherSubHeadings(db, current()));
    DBComboAddLink->setEditText(typed);
}

void frmLinks::browsing()
{
    DBComboAddLink->setEnabled(false);
    cmdAddLink->setEnabled(!db::programState().bQuickStart); // the sample stays as it is
    cmdSaveLink->setEnabled(false);
    cmdCancelLink->setEnabled(false);
}

void frmLinks::AddLink()
{
    DBComboAddLink->setEnabled(true);
    cmdAddLink->setEnabled(false);
    cmdCancelLink->setEnabled(true);
    cmdSaveLink->setEnabled(true);
    DBComboAddLink->setFocus();
    // The drop list is only opened on a shown window; a call made before showing only enables and
    // focuses the combo.
    if (isVisible())
        DBComboAddLink->showPopup();
}

void frmLinks::SaveLink()
{
    const QString from = current();
    const QString to = DBComboAddLink->currentText();
    // The window stays in editing, so the writer can type a name and save again.
    if (to.isEmpty()) {
        inform(QStringLiteral("You have not entered a Link."));
        DBComboAddLink->setFocus();
        return;
    }
    // A refused Link drops the edit through CancelLink, which clears the text and returns to
    // browsing.
    if (!nodes::AddShownLink(view_.outlineTree(), from, to)) {
        CancelLink();
        DBComboAddLink->setFocus();
        return;
    }
    // The Link is already written at this point; a failing reread is reported, and the window
    // still returns to browsing.
    try {
        requery();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    // With the text cleared and Save disabled by browsing, closing no longer asks about unsaved
    // edits.
    DBComboAddLink->setEditText({});
    browsing();
}

void frmLinks::CancelLink()
{
    DBComboAddLink->setEditText({});
    browsing();
}

void frmLinks::ChooseLink(bool backToCurrent)
{
    // The current item is used, not the selection. A double-click shows the Notes of the window's
    // own Sub-Heading, and a single click shows those of the chosen Link's end.
    QListWidgetItem* chosen = DBListLinks->currentItem();
    if (!chosen || chosen->text().isEmpty()) {
        inform(QStringLiteral("You have not selected a Sub-Heading from the Links list."));
        DBListLinks->setFocus();
        return;
    }
    cmdZapLink->setEnabled(!db::programState().bQuickStart);
    try {
        db::OpenProjectDatabase();
        view_.showNotesOf(backToCurrent ? current() : chosen->text());
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

void frmLinks::ZapLink()
{
    // No current row and a row with empty text both get the same message.
    QListWidgetItem* chosen = DBListLinks->currentItem();
    const QString linked = chosen ? chosen->text() : QString();
    if (linked.isEmpty()) {
        inform(QStringLiteral("You have not entered a Link."));
        return;
    }
    // Only Yes goes on; No or closing the box leaves the Link in place.
    if (app::msgBox(QStringLiteral("Are you sure want to delete this link?"), app::kAppTitle, QMessageBox::Warning,
                    QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // When the delete is refused, nothing is reread and Delete stays enabled for the same row.
    if (!nodes::DeleteShownLink(view_.outlineTree(), current(), linked))
        return;
    try {
        requery();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    // After a delete no Link is chosen, so Delete goes off until another row is chosen.
    cmdZapLink->setEnabled(false);
}

void frmLinks::ZapEmptyLinks()
{
    try {
        db::ZapEmptyLinks(project());
    } catch (const jet::JetError&) {
        // A project that cannot be written keeps them; nothing else depends on it.
    }
}

bool frmLinks::mayClose()
{
    // Save is enabled only while editing. Outside editing the window closes without asking; while
    // editing, it closes only on Yes.
    return !cmdSaveLink->isEnabled()
           || app::msgBox(QStringLiteral("You have not saved your edits. Do you still want to exit Links?"),
                          app::kAppTitle, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
                  == QMessageBox::Yes;
}

void OpenLinks(app::NoteView& view)
{
    // Only a selected Sub-Heading of the Tree View has Links to show; otherwise focus goes back to
    // the tree.
    if (!view.subHeadingSelected()) {
        inform(QStringLiteral("You cannot work with links here."));
        view.outlineTree().setFocus();
        return;
    }
    // The window lives on the stack and is parented to the tree's top-level window. execModal
    // blocks until it is closed.
    frmLinks window(view, view.outlineTree().window());
    app::dialogs().execModal(window);
}

void RegisterLinks(app::MDIForm1& main)
{
    // The Links command first gets a Note view; when OpenNoteView returns null, nothing opens.
    main.setCommand(app::menu::mnuLinks, [] {
        if (app::NoteView* view = app::OpenNoteView())
            OpenLinks(*view);
    });
    main.setCommand(app::menu::mnuLinkGenerator, ShowLinkGenerator);
}

} // namespace links
