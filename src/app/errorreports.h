#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;
namespace jet {
class JetError;
}

namespace app {

// The title most of the program's boxes carry.
inline const QString kAppTitle = QStringLiteral("Thesaro 32");

// The report of an unexpected error: "Error <n>. <description>." with OK.
void StandardErrorReport(int number, const QString& description, QMessageBox::Icon icon = QMessageBox::NoIcon);
void StandardErrorReport(const jet::JetError& error, QMessageBox::Icon icon = QMessageBox::NoIcon);

// Where a drive, folder or file is chosen: a box chosen by the file error's number.
// Returns 0 retry, 1 ignore, 2 OK/Cancel/Abort, 3 an unrecognised number (no box).
int FileErrorDialog(int errorNumber);

// The caller's follow-up to FileErrorDialog: true means go on with the interrupted
// step; otherwise the closing box has been shown and the caller's handler ends.
bool ContinueAfterFileError(int result);

// Places a window in the middle of the desktop work area, keeping its size.
void CentreWindow(QWidget* window);

} // namespace app
