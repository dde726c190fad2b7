/*
 * Gives the program one Desktop to call: a test's replacement when one is installed, otherwise a
 * process-wide SystemDesktop built on first use. SystemDesktop forwards to Qt's desktop services
 * and creates its sound player and printer only when first asked.
 */
#include "platform/shell/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPrinter>
#include <QSoundEffect>
#include <memory>

namespace shell {

namespace {

class SystemDesktop : public Desktop {
public:
    // Multimedia and printing must be let go while the application object still
    // exists: this object lives on until the program's very end.
    SystemDesktop()
    {
        // Post routines run as the application object is destroyed, so the player and printer are
        // freed before it goes, although the static object itself lives on.
        qAddPostRoutine([] { system().release(); });
    }

    static SystemDesktop& system()
    {
        static SystemDesktop desktop;
        return desktop;
    }

    void release()
    {
        sound_.reset();
        printer_.reset();
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    void playSound(const QString& wavFile) override
    {
        // One player is kept and handed each new file.
        if (!sound_)
            sound_ = std::make_unique<QSoundEffect>();
        sound_->setSource(QUrl::fromLocalFile(wavFile));
        sound_->play();
    }

    QPrinter& printer() override
    {
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }

private:
    std::unique_ptr<QSoundEffect> sound_;
    std::unique_ptr<QPrinter> printer_;
};

Desktop* installed = nullptr;

} // namespace

Desktop& desktop() { return installed ? *installed : SystemDesktop::system(); }

void setDesktop(Desktop* replacement) { installed = replacement; }

} // namespace shell
