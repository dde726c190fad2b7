#include "export/zippackage.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace exporter {

namespace {

bool zipParts(const QList<PackagePart>& parts, const QString& package)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    bool ok = true;
    for (const PackagePart& part : parts) {
        zip_source_t* source = part.file.isEmpty()
            ? zip_source_buffer(z, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0)
            : zip_source_file(z, QFile::encodeName(part.file).constData(), 0, -1);
        const zip_int64_t index = source ? zip_file_add(z, part.name, source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 && source)
            zip_source_free(source);
        // The text is most of a package: packed quickly, it is still a fifth of its size.
        ok = ok && index >= 0
            && zip_set_file_compression(z, zip_uint64_t(index), part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, part.stored ? 0 : 1) == 0;
        if (!ok)
            break;
    }
    if (!ok) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

} // namespace

bool WritePackage(const QList<PackagePart>& parts, QIODevice& sink)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("package.zip"));
    if (!dir.isValid() || !zipParts(parts, package))
        return false;
    QFile in(package);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(1 << 20);
        if (sink.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

bool WritePart(const QString& path, const QByteArray& head, QIODevice& middle, const QByteArray& tail)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(head) != head.size() || !middle.seek(0))
        return false;
    while (!middle.atEnd()) {
        const QByteArray bytes = middle.read(1 << 20);
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return out.write(tail) == tail.size() && out.flush();
}

} // namespace exporter
