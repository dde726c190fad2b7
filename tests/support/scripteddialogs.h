#pragma once

#include "app/dialogs.h"

#include <QList>
#include <QQueue>
#include <QVariant>
#include <functional>

// A stand-in for every box and dialog: records what was shown and answers from a
// queue, so no test blocks on a modal window. Installed while it lives.
class ScriptedDialogs : public app::Dialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "choice", "open", "save", "printer", "modal"
        QString text; // message or prompt; for "modal" the window's objectName
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers in order of asking: a StandardButton for a message box, a QString for
    // an input box, a list or file dialog (a null QVariant cancels), a bool for the printer
    // dialog, an int for a modal window. With the queue empty a message box answers
    // with its first button, everything else cancels.
    QQueue<QVariant> answers;
    // What the writer does in a modal window before the answer closes it.
    std::function<void(QDialog&)> onModal;
    QList<Shown> shown;
    // The file dialog's filter the user picks (empty: the one offered), and the path
    // the last save dialog offered.
    QString selectedFilter;
    QString offeredPath;
    QString offeredText;      // the last input box's default answer
    QStringList offeredItems; // the last list to choose from

    QStringList texts() const;
    Shown last() const { return shown.value(shown.size() - 1); }

    QMessageBox::StandardButton messageBox(const app::MessageBoxRequest& box) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> chooseItem(const QString& prompt, const QString& title, const QStringList& items) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                         QString* selectedFilter) override;
    bool printerSetup(QPrinter& printer, const QString& caption) override;
    int execModal(QDialog& dialog) override;

private:
    QVariant next();
};
