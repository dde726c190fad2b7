#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace app {

struct MessageBoxRequest {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The button Enter presses; none: the box's own choice.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Every box, input box, file and printer dialog and modal window the program shows
// goes through here, so that tests can answer them without blocking.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual QMessageBox::StandardButton messageBox(const MessageBoxRequest& box) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText = {}) = 0;
    // One of the items, or nullopt when the user cancels.
    virtual std::optional<QString> chooseItem(const QString& prompt, const QString& title,
                                              const QStringList& items) = 0;
    // Empty when the user cancels.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                                 QString* selectedFilter = nullptr) = 0;
    virtual bool printerSetup(QPrinter& printer, const QString& caption) = 0;
    // Shows a modal window and returns its result code.
    virtual int execModal(QDialog& dialog) = 0;
};

Dialogs& dialogs();
// Installs a replacement (not owned); nullptr restores the real dialogs.
void setDialogs(Dialogs* replacement);

// From now on every dialog shown fits on its screen, however long what it says: one
// larger than the screen is made smaller (the dialog itself keeps it inside the edges).
void KeepDialogsOnScreen();

// The common case: a message box with the given text, title, icon and buttons.
QMessageBox::StandardButton msgBox(const QString& text, const QString& title,
                                   QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok);

} // namespace app
