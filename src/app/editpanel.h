#pragma once

#include <QWidget>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace app {

// The note-editing fields of the main window (picEditToolBar): the Heading,
// Sub-Heading, source, pages, note type, footnote flag and date of the current Note.
class EditPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditPanel(QWidget* parent = nullptr);

    QComboBox* DBComboSlots;
    QLineEdit* txtKeys;
    QComboBox* DBComboSource;
    QLineEdit* txtPageReference;
    QComboBox* DBComboNoteTypes;
    QToolButton* cmdAddType;
    QPushButton* chkFootnote; // shows "Yes" or "No"
    QLabel* lblDate;

    // Long values show from their start.
    void showFromStart();
    // Empties the fields and their lists: they belong to the project that was open.
    void clear();
    // The lists read again from the open project (Headings, sources, note types); the
    // typed texts stay. A project that cannot be read leaves them as they were.
    void requeryLists();
    // True while the fields stand in two rows, as the window is too narrow for one.
    bool isFolded() const;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* rows_;
    QBoxLayout* place_;
    QBoxLayout* source_;
};

} // namespace app
