/*
 * Shows the program's standard error boxes through msgBox, so they go through the replaceable
 * Dialogs, and centres windows on their screen. FileErrorDialog shows a warning chosen by a file
 * error number and turns the button pressed into a result code from 0 to 3. ContinueAfterFileError
 * takes that code, shows a closing box where the step cannot go on, and tells the caller whether
 * to carry on. The two are called one after the other.
 */
#include "app/errorreports.h"

#include "app/dialogs.h"
#include "platform/jet/jeterror.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

void StandardErrorReport(int number, const QString& description, QMessageBox::Icon icon)
{
    // For example, number 12 with description "Cannot read" shows "Error 12. Cannot read." under
    // kAppTitle.
    msgBox(QStringLiteral("Error ") + QString::number(number) + QStringLiteral(". ") + description
               + QStringLiteral("."),
           kAppTitle, icon);
}

void StandardErrorReport(const jet::JetError& error, QMessageBox::Icon icon)
{
    // The same report, using the error's own number and description.
    StandardErrorReport(error.number(), error.description(), icon);
}

int FileErrorDialog(int errorNumber)
{
    using B = QMessageBox;
    QString message;
    QMessageBox::StandardButtons buttons = B::Ok;
    // A number not listed returns 3 at once, without a box. Numbers that keep the single Ok button
    // always end with 2 once the box is closed.
    switch (errorNumber) {
    case 52:
    case 64: message = QStringLiteral("That file name is illegal."); break;
    case 54:
        message = QStringLiteral("Can't open your file for that type of access.");
        buttons = B::Abort | B::Retry | B::Ignore;
        break;
    case 55: message = QStringLiteral("This file is already open."); break;
    case 57:
        message = QStringLiteral("Internal disk error.");
        buttons = B::Retry | B::Cancel;
        break;
    case 61:
        message = QStringLiteral("Disk is full. Continue?");
        buttons = B::Abort | B::Retry | B::Ignore;
        break;
    case 62:
        message = QStringLiteral("This file has a nonstandard end-of-file marker, ")
                  + QStringLiteral("or an attempt was made to read beyond ")
                  + QStringLiteral("the end-of-file marker.");
        break;
    case 68:
        message = QStringLiteral("That device appears unavailable.");
        buttons = B::Retry | B::Cancel;
        break;
    case 71:
        message = QStringLiteral("Insert a disk in the drive and close the door.");
        buttons = B::Retry | B::Cancel;
        break;
    case 76: message = QStringLiteral("That path doesn't exist."); break;
    default: return 3;
    }
    // Retry gives 0 and Ignore 1; Ok, Cancel, Abort or any other answer gives 2.
    switch (msgBox(message, QStringLiteral("Disk Error"), B::Warning, buttons)) {
    case B::Retry: return 0;
    case B::Ignore: return 1;
    default: return 2;
    }
}

bool ContinueAfterFileError(int result)
{
    switch (result) {
    case 0:
    // Only 0 and 1 let the caller go on. Any other value ends in a critical box, or in a plain box
    // for a value outside 0 to 3.
    case 1: return true;
    case 2: msgBox(QStringLiteral("Unrecoverable Error."), kAppTitle, QMessageBox::Critical); break;
    case 3: msgBox(QStringLiteral("Unrecognized Error."), kAppTitle, QMessageBox::Critical); break;
    default: msgBox(QStringLiteral("Internal Error: should not reach this place."), kAppTitle); break;
    }
    return false;
}

void CentreWindow(QWidget* window)
{
    // The primary screen is used while the window has none; with no screen at all, the window
    // stays where it is.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window centred as it is made takes the size of its contents first.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    window->move(area.left() + (area.width() - window->width()) / 2,
                 area.top() + (area.height() - window->height()) / 2);
}

} // namespace app
