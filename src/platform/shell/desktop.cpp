#include "platform/shell/desktop.h"

#include <QDesktopServices>
#include <QPrinter>
#include <QSoundEffect>
#include <memory>

namespace shell {

namespace {

class SystemDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    void playSound(const QString& wavFile) override
    {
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

Desktop& desktop()
{
    static SystemDesktop system;
    return installed ? *installed : system;
}

void setDesktop(Desktop* replacement) { installed = replacement; }

} // namespace shell
