/*
 * Builds the non-modal Datasheet Filter window, which narrows a frmSheetView to rows whose Heading
 * or Sub-Heading matches a typed text. At most one window is reachable through a file-level
 * pointer: the constructor sets it, and the destructor and closing() clear it, so showFilter
 * reuses an open window and makes a new one otherwise. The window holds its view through a
 * QPointer, so once the view is gone the filter buttons do nothing. Applying a filter updates
 * status bar panels 2 and 3 and bolds the button used; clearing the filter, and closing the
 * window, undo all three.
 */
#include "sheet/frmsearchsheet.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/waitcursor.h"
#include "db/datasheet.h"
#include "db/notes.h"
#include "db/opening.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "sheet/frmsheetview.h"
#include "sheet/notessheetmodel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sheet {

namespace {

// The open filter window, or null; shared by instance(), showFilter() and the sheet view's unload.
frmSearchSheet* theFilter = nullptr;

controls::PanelStatusBar* statusBar() { return app::MDIForm1::instance()->statusBar1(); }

const QString kSearchTip = QStringLiteral("Thesaro will search your database and return all matching records");

} // namespace

frmSearchSheet* frmSearchSheet::instance() { return theFilter; }

frmSearchSheet::frmSearchSheet(frmSheetView* view, QWidget* parent) : ClosingDialog(parent), view_(view)
{
    theFilter = this;
    setObjectName(QStringLiteral("frmSearchSheet"));
    setWindowTitle(QStringLiteral("Thesaro ME Datasheet Filter"));
    // Deleted on close, so nothing else owns it; the destructor clears the pointer above when this
    // is the window it names.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(28);
        return c;
    };
    DBComboSlots = combo("DBComboSlots");
    DBComboKeys = combo("DBComboKeys");
    for (auto [c, name] :
         {std::pair(DBComboSlots, QStringLiteral("Heading")), std::pair(DBComboKeys, QStringLiteral("SubHeading"))}) {
        c->setAccessibleName(name);
        c->lineEdit()->setAccessibleName(name); // where the typing goes
    }
    cmdHeading = app::NamedButton(this, "cmdHeading", QStringLiteral("By &Heading"));
    cmdSubHeading = app::NamedButton(this, "cmdSubHeading", QStringLiteral("By &SubHeading"));
    cmdClear = app::NamedButton(this, "cmdClear", QStringLiteral("&Remove Filter"));
    cmdCancel = app::NamedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdHeading->setToolTip(kSearchTip);
    cmdSubHeading->setToolTip(kSearchTip);

    auto* headingLabel = new QLabel(QStringLiteral("Heading:"), this);
    headingLabel->setBuddy(DBComboSlots);
    auto* subHeadingLabel = new QLabel(QStringLiteral("SubHeading:"), this);
    subHeadingLabel->setBuddy(DBComboKeys);
    auto* grid = new QGridLayout(this);
    grid->addWidget(headingLabel, 0, 0);
    grid->addWidget(DBComboSlots, 0, 1);
    grid->addWidget(cmdHeading, 0, 2);
    grid->addWidget(subHeadingLabel, 1, 0);
    grid->addWidget(DBComboKeys, 1, 1);
    grid->addWidget(cmdSubHeading, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(cmdHeading, &QPushButton::clicked, this, &frmSearchSheet::cmdHeading_Click);
    connect(cmdSubHeading, &QPushButton::clicked, this, &frmSearchSheet::cmdSubHeading_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSearchSheet::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        QApplication::restoreOverrideCursor();
        close();
    });

    // A failed read is reported, yet the window still opens with empty lists, and typed text still
    // filters.
    try {
        const jet::Database project = db::OpenProjectFile();
        DBComboSlots->addItems(db::HeadingList(project));
        DBComboKeys->addItems(db::SubHeadingList(project));
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    DBComboSlots->setCurrentIndex(-1);
    DBComboKeys->setCurrentIndex(-1);
    adjustSize();
    app::CentreWindow(this);
}

frmSearchSheet::~frmSearchSheet()
{
    if (theFilter == this)
        theFilter = nullptr;
}

void frmSearchSheet::showFilter(frmSheetView& view)
{
    // An open window keeps the view it was made for; `view` is used only when a new window is
    // made.
    frmSearchSheet* filter = theFilter ? theFilter : new frmSearchSheet(&view, app::MDIForm1::instance());
    filter->show();
    filter->raise();
    filter->activateWindow();
}

void frmSearchSheet::cmdHeading_Click() { filterBy(true); }
void frmSearchSheet::cmdSubHeading_Click() { filterBy(false); }

void frmSearchSheet::filterBy(bool heading)
{
    QComboBox* combo = heading ? DBComboSlots : DBComboKeys;
    const QString text = combo->currentText();
    if (text.isEmpty()) {
        app::msgBox(heading ? QStringLiteral("You have not entered a Heading.")
                            : QStringLiteral("You have not entered a Sub Heading."),
                    app::kAppTitle, QMessageBox::Warning);
        combo->setFocus();
        return;
    }
    // Read once from the QPointer, which is null after the view has been deleted; the filter then
    // does nothing and shows no message.
    frmSheetView* view = view_;
    if (!view)
        return;
    {
        app::WaitCursor wait;
        // The text is a pattern, wildcards and all; it is bound, never part of the statement.
        const QString pattern = QLatin1Char('*') + text + QLatin1Char('*');
        // "cat" becomes "*cat*". When the view refuses, for instance because its current row could
        // not be saved, the status bar and buttons keep showing the previous filter.
        if (!view->applyFilter({heading ? db::SheetFilter::Heading : db::SheetFilter::SubHeading, pattern}))
            return;
    }
    statusBar()->setPanelText(2, heading ? QStringLiteral(" Heading Filter:") : QStringLiteral("SubH Filter:"));
    statusBar()->setPanelText(3, text);
    showActive(heading ? cmdHeading : cmdSubHeading);
}

void frmSearchSheet::cmdClear_Click()
{
    DBComboSlots->setEditText({});
    DBComboKeys->setEditText({});
    frmSheetView* view = view_;
    // The view is refiltered only when a filter is on, which spares it a save and reload when
    // nothing is filtered.
    if (view && view->model()->filter().by != db::SheetFilter::All)
        view->applyFilter({});
    statusBar()->setPanelText(2, {});
    statusBar()->setPanelText(3, {});
    showActive(nullptr);
}

void frmSearchSheet::showActive(QPushButton* active)
{
    // The active button is shown bold; null unbolds both.
    for (QPushButton* b : {cmdHeading, cmdSubHeading}) {
        QFont f = b->font();
        f.setBold(b == active);
        b->setFont(f);
    }
}

void frmSearchSheet::closing()
{
    // Closing removes the filter, so the sheet never stays narrowed without the window that shows
    // it.
    cmdClear_Click();
    if (theFilter == this)
        theFilter = nullptr;
}

} // namespace sheet
