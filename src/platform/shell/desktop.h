#pragma once

#include <QString>
#include <QUrl>

class QPrinter;

namespace shell {

// What the program asks of the desktop: open a file or address with its default
// program, play a sound, print. Tests install a recording double.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    // Asynchronous; a missing sound device or file is ignored.
    virtual void playSound(const QString& wavFile) = 0;
    // The printer the program prints on (the default printer unless set up otherwise).
    virtual QPrinter& printer() = 0;
};

Desktop& desktop();
// Installs a replacement (not owned); nullptr restores the system's desktop.
void setDesktop(Desktop* replacement);

} // namespace shell
