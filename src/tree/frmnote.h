#pragma once

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace controls {
class PanelStatusBar;
}

namespace tree {

class frmTree;

// A read-only copy of one Note in a window of its own, to keep beside the Tree View.
class frmNote : public QWidget {
    Q_OBJECT
public:
    // The Note's fields as the Tree View shows them.
    struct Fields {
        QString noteId, heading, subHeading, noteType, footnote, date;
    };
    frmNote(const Fields& fields, const QTextEdit& note, QWidget* parent = nullptr);

    QTextEdit* txtNote;
    QLabel *lblNoteID, *lblDate, *lblKey, *lblSlot, *Label1;
    controls::PanelStatusBar* StatusBarNote;
    QPushButton* cmdPrint;
    QPushButton* cmdCopy;
    QPushButton* cmdCancel;

    QString tag() const { return fields_.noteId; }

    // What To Printer prints: a blank line, the title line, the status lines, then the Note.
    void composePrintout(QTextDocument& page) const;
    void cmdPrint_Click();
    void cmdCopy_Click();
    // Puts this Note's number and Heading back on the main window's status bar.
    void Deactivated();

private:
    Fields fields_;
};

// The Tree View's note windows, each in a numbered slot that is used again once its
// window has closed.
class NotePads {
public:
    explicit NotePads(QObject* owner) : owner_(owner) {}
    int FindFreeIndex();
    bool AnyPadsLeft() const;
    bool IsNoteOpen(const QString& StNoteTag) const;
    void place(int slot, frmNote* window);
    frmNote* window(int slot) const { return slot >= 1 && slot <= windows_.size() ? windows_[slot - 1] : nullptr; }

private:
    QObject* owner_;            // the slots live as long as it does
    QVector<frmNote*> windows_; // slot i at [i - 1]
    QVector<bool> free_;
};

// Opens the Tree View's current Note in a note window ("This Note is already open."
// when it is).
void FileNew(frmTree& view);

} // namespace tree
