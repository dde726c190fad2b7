/*
 * Creates, checks, reads and rewrites zip packages through libzip. WritePackage builds the archive
 * in a file in a scratch folder, since libzip writes it only when zip_close runs, and then copies
 * that file to the sink. Parts given as DeflatedText reach libzip through readDeflated; the others
 * reach it as buffers that it reads without copying. UnpacksWithin works on package bytes held in
 * memory and counts what the parts inflate to. ReadPart and ReplacePart open a package already on
 * disk.
 */
#include "export/zippackage.h"

#include "export/deflatedtext.h"
#include "platform/files/scratchfolder.h"
#include "platform/files/workfile.h"

#include <QFile>
#include <algorithm>
#include <ctime>

#include <zip.h>

namespace exporter {

namespace {

// Hands libzip a part already deflated, with its sizes and checksum, so that it copies
// the bytes as they are.
zip_int64_t readDeflated(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* part = static_cast<DeflatedText*>(state);
    switch (command) {
    // Rewinding on open lets libzip read the part from its start each time it opens the source.
    case ZIP_SOURCE_OPEN: return part->rewind() ? 0 : -1;
    case ZIP_SOURCE_READ:
        return part->readDeflated(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(length, 1 << 20)));
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = part->plainSize();
        st->comp_size = part->deflatedSize();
        st->crc = part->crc();
        st->comp_method = ZIP_CM_DEFLATE;
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR: {
        zip_error_t error;
        zip_error_init_with_code(&error, ZIP_ER_READ);
        return zip_error_to_data(&error, data, length);
    }
    case ZIP_SOURCE_SUPPORTS:
        // The list ends with -1; no seek command is listed.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: return 0;
    default: return -1;
    }
}

bool zipParts(const QList<PackagePart>& parts, const QString& package)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    bool ok = true;
    for (const PackagePart& part : parts) {
        // A buffer source with freep 0 neither copies nor frees part.bytes; libzip reads them
        // during zip_close, while `parts` still holds them.
        zip_source_t* source = part.deflated
                                   ? zip_source_function(z, readDeflated, part.deflated)
                                   : zip_source_buffer(z, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        const zip_int64_t index = source ? zip_file_add(z, part.name, source, ZIP_FL_ENC_UTF_8) : -1;
        // zip_file_add takes ownership of the source only on success, so a failed add leaves it to
        // be freed here.
        if (index < 0 && source)
            zip_source_free(source);
        // Stored parts are kept as they are; the others use deflate at level 1, the fastest level,
        // which for a DeflatedText source is the method its stat already reports.
        ok = ok && index >= 0
             && zip_set_file_compression(z, zip_uint64_t(index), part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                         part.stored ? 0 : 1)
                    == 0;
        if (!ok)
            break;
    }
    if (!ok) {
        // Discarding writes nothing at the path, so a failed part leaves no half-made archive.
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

} // namespace

bool WritePackage(const QList<PackagePart>& parts, QIODevice& sink)
{
    std::optional<files::ScratchFolder> dir;
    try {
        dir.emplace(QStringLiteral("package"));
    } catch (const files::SystemError&) {
        return false;
    }
    const QString package = dir->filePath(QStringLiteral("package.zip"));
    if (!zipParts(parts, package))
        return false;
    QFile in(package);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    while (!in.atEnd()) {
        // Copied in 1 MiB pieces; a short write to the sink ends with false.
        const QByteArray bytes = in.read(1 << 20);
        if (sink.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

std::optional<bool> UnpacksWithin(const QByteArray& package, qint64 limit)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    // ZIP_CHECKCONS has libzip check the archive's consistency as it opens. Any failure to open
    // gives nothing.
    zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!z) {
        // Until zip_open_from_source succeeds, the source is still ours to free; after that,
        // zip_discard frees it along with the archive.
        if (source)
            zip_source_free(source);
        return std::nullopt;
    }
    qint64 total = 0;
    bool whole = true;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    const zip_int64_t count = zip_get_num_entries(z, 0);
    // Reading stops once total passes limit, so a part that inflates far beyond it costs at most
    // one more 64 KiB read. E.g. limit 100 with parts of 60 and 50 bytes: total reaches 110 in the
    // second part, both loops end, and the result is false.
    for (zip_int64_t i = 0; i < count && whole && total <= limit; ++i) {
        zip_file_t* part = zip_fopen_index(z, zip_uint64_t(i), 0);
        // A part that cannot be opened or read makes the answer nothing rather than false.
        if (!part) {
            whole = false;
            break;
        }
        for (zip_int64_t n; total <= limit && (n = zip_fread(part, buffer.data(), zip_uint64_t(buffer.size()))) != 0;) {
            if (n < 0) {
                whole = false;
                break;
            }
            total += n;
        }
        zip_fclose(part);
    }
    zip_discard(z);
    if (!whole)
        return std::nullopt;
    return total <= limit;
}

std::optional<QByteArray> ReadPart(const QString& package, const char* name, qint64 limit)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &error);
    if (!z)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (zip_file_t* part = zip_fopen(z, name, 0)) {
        QByteArray read;
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        zip_int64_t n = 0;
        // The loop ends on a clean end (n == 0), on an error (n < 0), or once more than limit has
        // been read; only a clean end keeps the bytes. E.g. with limit 100 and a part of 150
        // bytes, one read gives 150 and the loop stops with n == 150, so nothing is returned. An
        // empty part gives an empty array.
        while (read.size() <= limit && (n = zip_fread(part, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            read.append(buffer.constData(), qsizetype(n));
        if (n == 0 && read.size() <= limit)
            bytes = read;
        zip_fclose(part);
    }
    zip_discard(z);
    return bytes;
}

bool ReplacePart(const QString& package, const char* name, const QByteArray& bytes)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(package).constData(), 0, &error);
    if (!z)
        return false;
    const zip_int64_t index = zip_name_locate(z, name, 0);
    zip_source_t* source = index < 0 ? nullptr : zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source || zip_file_replace(z, zip_uint64_t(index), source, 0) < 0) {
        if (source)
            zip_source_free(source);
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0; // `bytes` is read here
}

} // namespace exporter
