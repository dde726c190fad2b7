/*
 * A read-only window showing one Note copied from the Tree View, with printing and saving to a
 * file, plus NotePads, which keeps numbered slots for these windows. FileNew refuses a Note that
 * is already open, takes a slot, builds the window from the tree's labels and note text, and
 * places it. Placing it frees the slot when the window is destroyed. FileNew then adds the window
 * as an MDI child. When another subwindow becomes active after this one, Deactivated writes the
 * Note's id and heading into the main status bar.
 */
#include "tree/frmnote.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/notefiles.h"
#include "db/programstate.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/shell/desktop.h"
#include "tree/frmtree.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tree {

namespace {

using app::mainWindow;

// Reads the first ten characters as an ISO yyyy-MM-dd date and shows it day first; text that does
// not parse is shown as stored.
QString shownDate(const QString& stored)
{
    const QDate date = QDate::fromString(stored.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : stored;
}

} // namespace

frmNote::frmNote(const Fields& fields, const QTextEdit& note, QWidget* parent) : QWidget(parent), fields_(fields)
{
    setObjectName(QStringLiteral("frmNote"));
    setWindowTitle(QStringLiteral("NoteID ") + fields.noteId + QStringLiteral(": ") + fields.subHeading);
    // Closing destroys the window, and its destroyed signal frees its NotePads slot.
    setAttribute(Qt::WA_DeleteOnClose);

    const auto hidden = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->hide();
        return label;
    };
    lblNoteID = hidden("lblNoteID", fields.noteId);
    lblDate = hidden("lblDate", shownDate(fields.date));
    lblKey = hidden("lblKey", fields.subHeading);
    lblSlot = hidden("lblSlot", fields.heading);
    Label1 = new QLabel(fields.subHeading, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text, so a sub-heading containing markup characters is not rendered as rich text.
    Label1->setTextFormat(Qt::PlainText);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    txtNote = new QTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setReadOnly(true);
    // A clone owned by txtNote, so later edits in the tree leave this window's text unchanged.
    txtNote->setDocument(note.document()->clone(txtNote));

    cmdPrint = new QPushButton(QStringLiteral("To &Printer"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCopy = new QPushButton(QStringLiteral("&Print..."), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setToolTip(QStringLiteral("Save the Note to a file"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdPrint, &QPushButton::clicked, this, &frmNote::cmdPrint_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmNote::cmdCopy_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    StatusBarNote = new controls::PanelStatusBar(QStringLiteral("StatusBarNote"), {1, 2, 0}, this);
    StatusBarNote->setPanelText(1, QStringLiteral("Last Edit: ") + lblDate->text());
    StatusBarNote->setPanelText(2, QStringLiteral(" Heading: ") + fields.heading);
    StatusBarNote->setPanelText(3, QStringLiteral("Footnote"));
    // Shown only when the footnote text is exactly "-1".
    StatusBarNote->panel(3)->setVisible(fields.footnote == QLatin1String("-1"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(buttons);
    layout->addWidget(txtNote, 1);
    layout->addWidget(StatusBarNote);
    resize(560, 420);
}

void frmNote::Deactivated()
{
    controls::PanelStatusBar* bar = mainWindow().statusBar1();
    bar->setPanelText(3, QStringLiteral("IDNo: ") + fields_.noteId);
    bar->setPanelText(4, QStringLiteral("Heading: ") + fields_.heading);
}

void frmNote::composePrintout(QTextDocument& page) const
{
    // The heading lines, then the Note with its formatting.
    page.setDefaultFont(txtNote->document()->defaultFont());
    QTextCursor cursor(&page);
    QStringList lines{QString(),
                      QStringLiteral("Printout of Note from ") + db::programState().stDBTitle + QStringLiteral(" on ")
                          + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                      StatusBarNote->panelText(1), StatusBarNote->panelText(2).trimmed(), fields_.subHeading};
    if (fields_.footnote == QLatin1String("-1"))
        lines << QStringLiteral("Footnote");
    for (const QString& line : lines) {
        cursor.insertText(line);
        cursor.insertBlock();
    }
    // The fragment carries the Note's formatting into the page after the heading lines.
    cursor.insertFragment(QTextDocumentFragment(txtNote->document()));
}

void frmNote::cmdPrint_Click()
{
    QTextDocument page;
    composePrintout(page);
    page.print(&shell::desktop().printer());
}

void frmNote::cmdCopy_Click()
{
    app::SaveNoteAs(*txtNote->document(), QStringLiteral("Save Note"), fields_.subHeading + QStringLiteral(".rtf"),
                    windowTitle());
}

// Slots are 1-based. The lowest freed slot is reused and marked taken; otherwise both lists grow
// by one. Example: with free_ [false, true] it returns 2, and with empty lists it returns 1.
int NotePads::FindFreeIndex()
{
    for (int i = 0; i < free_.size(); ++i) {
        if (free_[i]) {
            free_[i] = false;
            return i + 1;
        }
    }
    windows_.append(nullptr);
    free_.append(false);
    return int(windows_.size());
}

// True while any slot is still taken.
bool NotePads::AnyPadsLeft() const { return free_.contains(false); }

bool NotePads::IsNoteOpen(const QString& StNoteTag) const
{
    for (int i = 0; i < windows_.size(); ++i) {
        // A taken slot may hold no window yet, between FindFreeIndex and place, hence the null
        // check.
        if (!free_[i] && windows_[i] && windows_[i]->tag() == StNoteTag)
            return true;
    }
    return false;
}

void NotePads::place(int slot, frmNote* window)
{
    windows_[slot - 1] = window;
    // Closing the window frees its slot for the next one.
    QObject::connect(window, &QObject::destroyed, owner_, [this, slot] {
        windows_[slot - 1] = nullptr;
        free_[slot - 1] = true;
    });
}

void FileNew(frmTree& view)
{
    const QString id = view.lblNoteID->text();
    if (view.notePads.IsNoteOpen(id)) {
        app::msgBox(QStringLiteral("This Note is already open."), app::kAppTitle);
        return;
    }
    // The slot is reserved before the window exists; place puts the window into it.
    const int slot = view.notePads.FindFreeIndex();
    const frmNote::Fields fields{id,
                                 view.lblSlot->text(),
                                 view.lblKey->text(),
                                 view.lblNoteType->text(),
                                 view.chkFootnote->text(),
                                 view.lblDate->text()};
    auto* window = new frmNote(fields, *view.txtNote);
    view.notePads.place(slot, window);
    QMdiArea* area = mainWindow().mdiArea();
    QMdiSubWindow* sub = mainWindow().addChildWindow(window);
    // Its own picture, and the status of its Note when another window takes over.
    QPointer<frmNote> note(window);
    // The shared flag is true while this window's subwindow is active, so Deactivated runs only on
    // the switch away from it. The QPointer skips a window that is already gone.
    QObject::connect(area, &QMdiArea::subWindowActivated, window,
                     [note, sub, was = std::make_shared<bool>(false)](QMdiSubWindow* now) {
                         if (*was && now != sub && note)
                             note->Deactivated();
                         *was = now == sub;
                     });
    mainWindow().showReadable(sub);
}

} // namespace tree
