/*
 * Builds the Replace dialog over one rich-text editor and passes its two texts and two options to
 * the richtext replace routines. The dialog holds a reference to the editor for its whole life, so
 * it is made only by ReplaceInNote, which runs it modally and gives focus back to the editor
 * afterwards. Each button press reads the fields afresh through replacement(), so changing the
 * options between presses takes effect at once.
 */
#include "search/frmreplace.h"

#include "app/dialogs.h"
#include "app/editroutines.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace search {

frmReplace::frmReplace(QTextEdit& note, QWidget* parent) : controls::ClosingDialog(parent), note_(note)
{
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(QStringLiteral("Replace"));
    // The Find box starts with the editor's current selection, so a word selected before opening
    // the dialog is ready to replace; with no selection the box starts empty.
    txtFind = new QLineEdit(note.textCursor().selectedText(), this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd:"), this);
    findLabel->setBuddy(txtFind);
    auto* replaceLabel = new QLabel(QStringLiteral("Replace &with:"), this);
    replaceLabel->setBuddy(txtReplace);
    chkMatchCase = new QCheckBox(QStringLiteral("Match &Case"), this);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    chkWholeWord = new QCheckBox(QStringLiteral("Whole W&ord"), this);
    chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    cmdReplace = app::NamedButton(this, "cmdReplace", QStringLiteral("&Replace"));
    cmdReplace->setDefault(true);
    cmdReplaceAll = app::NamedButton(this, "cmdReplaceAll", QStringLiteral("Replace &All"));
    cmdClose = app::NamedButton(this, "cmdClose", QStringLiteral("Close"));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(txtFind, 0, 1, 1, 2);
    layout->addWidget(replaceLabel, 1, 0);
    layout->addWidget(txtReplace, 1, 1, 1, 2);
    layout->addWidget(chkMatchCase, 2, 1);
    layout->addWidget(chkWholeWord, 2, 2);
    layout->addWidget(lblResult, 3, 0, 1, 3);
    layout->addWidget(cmdReplace, 4, 0);
    layout->addWidget(cmdReplaceAll, 4, 1);
    layout->addWidget(cmdClose, 4, 2);

    connect(cmdReplace, &QPushButton::clicked, this, [this] {
        // The cursor is worked on as a copy and then set back on the editor, so the selection the
        // routine leaves is the one the writer sees in the Note.
        QTextCursor cursor = note_.textCursor();
        const bool found = richtext::ReplaceAndFindNext(cursor, replacement());
        note_.setTextCursor(cursor);
        lblResult->setText(found ? QString() : QStringLiteral("\"%1\" is not in this Note.").arg(txtFind->text()));
    });
    connect(cmdReplaceAll, &QPushButton::clicked, this, [this] {
        // Works on the whole document rather than from the cursor; the count it returns goes into
        // the result label, 0 included.
        const int replaced = richtext::ReplaceAll(*note_.document(), replacement());
        lblResult->setText(QStringLiteral("%1 replacement(s).").arg(replaced));
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    txtFind->setFocus();
}

richtext::Replacement frmReplace::replacement() const
{
    QTextDocument::FindFlags flags;
    flags.setFlag(QTextDocument::FindCaseSensitively, chkMatchCase->isChecked());
    flags.setFlag(QTextDocument::FindWholeWords, chkWholeWord->isChecked());
    return {txtFind->text(), txtReplace->text(), flags};
}

void ReplaceInNote()
{
    QTextEdit* note = app::TargetEditor();
    // A read-only editor is refused like a missing one, since replacing would change text that
    // cannot be edited.
    if (!note || note->isReadOnly()) {
        app::msgBox(QStringLiteral("Replace works in the Note being edited. Edit a Note first."), app::kAppTitle,
                    QMessageBox::Information);
        return;
    }
    frmReplace window(*note, app::MDIForm1::instance());
    app::dialogs().execModal(window);
    note->setFocus();
}

} // namespace search
