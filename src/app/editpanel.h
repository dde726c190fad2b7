#pragma once

#include <QWidget>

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
};

} // namespace app
