/*
 * Each dialog entry point first appends a Shown record with its kind, then takes the next queued
 * answer through next(). Once the queue is empty, next() gives an invalid QVariant. The object
 * registers as the program's dialogs while it lives, so a test queues answers, triggers a command
 * and then inspects shown, last() or texts().
 */
#include "scripteddialogs.h"

#include <QDialog>

ScriptedDialogs::ScriptedDialogs() { app::setDialogs(this); }
ScriptedDialogs::~ScriptedDialogs() { app::setDialogs(nullptr); }

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

QVariant ScriptedDialogs::next() { return answers.isEmpty() ? QVariant() : answers.dequeue(); }

QMessageBox::StandardButton ScriptedDialogs::messageBox(const app::MessageBoxRequest& box)
{
    shown << Shown{QStringLiteral("message"), box.text, box.title, box.icon, box.buttons};
    const QVariant answer = next();
    if (answer.isValid())
        return static_cast<QMessageBox::StandardButton>(answer.toInt());
    // With no queued answer, the lowest button in the box's set is returned, because the loop
    // walks the single-bit button values upward. For example, Yes|No returns Yes since its bit is
    // lower, and a box with no buttons returns Ok.
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (box.buttons & b)
            return static_cast<QMessageBox::StandardButton>(b);
    }
    return QMessageBox::Ok;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    shown << Shown{QStringLiteral("input"), prompt, title, QMessageBox::NoIcon, {}};
    offeredText = defaultText;
    const QVariant answer = next();
    // An empty queue gives an invalid QVariant, which is null, so the box reads as cancelled.
    return answer.isNull() ? std::nullopt : std::optional<QString>(answer.toString());
}

std::optional<QString> ScriptedDialogs::chooseItem(const QString& prompt, const QString& title,
                                                   const QStringList& items)
{
    shown << Shown{QStringLiteral("choice"), prompt, title, QMessageBox::NoIcon, {}};
    offeredItems = items;
    const QVariant answer = next();
    return answer.isNull() ? std::nullopt : std::optional<QString>(answer.toString());
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString&, const QString&)
{
    shown << Shown{QStringLiteral("open"), caption, caption, QMessageBox::NoIcon, {}};
    // An empty queue gives an empty file name.
    return next().toString();
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString& path, const QString&,
                                      QString* chosenFilter)
{
    shown << Shown{QStringLiteral("save"), caption, caption, QMessageBox::NoIcon, {}};
    offeredPath = path;
    // The chosen filter is written back only when the test has set one, so otherwise the caller
    // keeps its own value.
    if (chosenFilter && !selectedFilter.isEmpty())
        *chosenFilter = selectedFilter;
    return next().toString();
}

bool ScriptedDialogs::printerSetup(QPrinter&, const QString& caption)
{
    shown << Shown{QStringLiteral("printer"), caption, caption, QMessageBox::NoIcon, {}};
    // An empty queue reads as false, so the printer dialog counts as cancelled.
    return next().toBool();
}

int ScriptedDialogs::execModal(QDialog& dialog)
{
    shown << Shown{QStringLiteral("modal"), dialog.objectName(), dialog.windowTitle(), QMessageBox::NoIcon, {}};
    // onModal runs before the answer is taken, so the test can act inside the window as if it were
    // open. With no answer the result is Rejected.
    if (onModal)
        onModal(dialog);
    const QVariant answer = next();
    return answer.isValid() ? answer.toInt() : int(QDialog::Rejected);
}
