// libFuzzer target for the RTF reader: any bytes must be read without a crash, a hang
// or unbounded memory.

#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTextDocument doc;
    richtext::readRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &doc);
    // What was read must also write and read back.
    QTextDocument again;
    richtext::readRtf(richtext::writeRtf(doc), &again);
    return 0;
}
