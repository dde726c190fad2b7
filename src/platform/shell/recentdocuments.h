#pragma once

#include <QString>

// The desktop's recent documents: the freedesktop.org recently-used.xbel that file
// managers, launchers and file dialogs show.
namespace shell {

// $XDG_DATA_HOME/recently-used.xbel (~/.local/share by default).
QString RecentDocumentsFile();

// The program a recent document opens in: its name and the command that starts it.
struct OpeningProgram {
    QString name;
    QString command;
};

// Puts a file on top of the desktop's recent documents, opened by this program as that
// type. Other programs' entries are kept as they are; a file that is not readable XBEL
// is left alone. False when nothing was written.
bool AddRecentDocument(const QString& path, const QString& mimeType, const OpeningProgram& program);

} // namespace shell
