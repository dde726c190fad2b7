/*
 * Installs itself as the desktop on construction and removes itself on destruction. Printing
 * writes to the given PDF file, while opened URLs and sounds are only recorded.
 */
#include "recordingdesktop.h"

RecordingDesktop::RecordingDesktop(const QString& pdfFile) : printer_(std::make_unique<QPrinter>())
{
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfFile);
    shell::setDesktop(this);
}

RecordingDesktop::~RecordingDesktop() { shell::setDesktop(nullptr); }

bool RecordingDesktop::openUrl(const QUrl& url)
{
    opened << url.toString();
    return opens;
}

void RecordingDesktop::playSound(const QString& wavFile) { sounds << wavFile; }
