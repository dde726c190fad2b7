#pragma once

#include "platform/shell/desktop.h"

#include <QPrinter>
#include <QStringList>
#include <memory>

// Records what the program asks of the desktop and prints to a PDF file.
// Installed while it lives.
class RecordingDesktop : public shell::Desktop {
public:
    explicit RecordingDesktop(const QString& pdfFile);
    ~RecordingDesktop() override;

    QStringList opened;
    QStringList sounds;
    bool opens = true; // false: as a desktop with no program for the file

    bool openUrl(const QUrl& url) override;
    void playSound(const QString& wavFile) override;
    QPrinter& printer() override { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
};
