/*
 * A write-only QIODevice: writeData queues a copy of each write, and a thread started in the
 * constructor deflates the pieces in order into a temporary file. While doing so it keeps the CRC
 * and size of the plain bytes. finish() stops the thread, deflates the head and tail as separate
 * raw-deflate pieces, and appends the tail to the scratch file. It combines the CRCs so that crc()
 * and plainSize() cover head, body and tail. Reading then goes rewind() followed by
 * readDeflated(), which serves the deflated head from memory and then the scratch file.
 */
#include "export/deflatedtext.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace exporter {

namespace {

// Bytes the writer may have ahead of the thread: the memory stays flat whatever the size.
constexpr std::size_t kWaitingMost = 2;

// Raw deflate at its fastest: the text is most of a package, and packed quickly it is
// still a fifth of its size.
struct Deflater {
    z_stream stream{};
    // Level 1 with negative window bits gives raw deflate, with no zlib header or trailer, so
    // separately made pieces can be joined. A failed init leaves ok false, and put then fails.
    bool ok = deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    ~Deflater()
    {
        if (ok)
            deflateEnd(&stream);
    }

    // Deflates bytes and hands on what comes out; flush as zlib's deflate().
    template <typename Out> bool put(const char* data, qint64 length, int flush, Out&& out)
    {
        char buffer[1 << 16];
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = uInt(length);
        // The loop repeats while the output buffer came back full, since deflate may hold more
        // output; a partly filled buffer means the input and flush are done.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            // A stream error or a refused output clears ok, so every later put fails too.
            if (!ok || deflate(&stream, flush) == Z_STREAM_ERROR
                || !out(buffer, qint64(sizeof buffer - stream.avail_out)))
                return ok = false;
        } while (stream.avail_out == 0);
        return true;
    }
};

// A piece deflated on its own: byte-aligned at its end, ending the stream when last.
QByteArray deflatedPiece(const QByteArray& bytes, bool last)
{
    // Z_SYNC_FLUSH ends the piece on a byte boundary without a final block, so the body's bytes
    // can follow directly; Z_FINISH marks the tail's last block. An empty result stands for
    // failure.
    QByteArray out;
    Deflater deflater;
    const bool ok =
        deflater.put(bytes.constData(), bytes.size(), last ? Z_FINISH : Z_SYNC_FLUSH, [&out](const char* d, qint64 n) {
            out.append(d, n);
            return true;
        });
    return ok ? out : QByteArray();
}

} // namespace

DeflatedText::DeflatedText()
{
    // After a failure here writeData refuses every write; the thread still starts so that stop()
    // has one to join.
    failed_ = !scratch_.open() || !open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    thread_ = std::thread([this] { deflateBody(); });
}

DeflatedText::~DeflatedText()
{
    {
        std::lock_guard lock(mutex_);
        // abandoned_ makes the thread return without its closing flush.
        abandoned_ = true;
    }
    stop();
}

void DeflatedText::stop()
{
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

qint64 DeflatedText::writeData(const char* data, qint64 length)
{
    QByteArray bytes(data, length);
    std::unique_lock lock(mutex_);
    // The writer blocks while kWaitingMost (2) pieces wait, so memory stays flat. A failure on the
    // thread wakes it, and the write returns -1.
    changed_.wait(lock, [this] { return waiting_.size() < kWaitingMost || failed_; });
    if (failed_)
        return -1;
    waiting_.push_back(std::move(bytes));
    changed_.notify_all();
    return length;
}

void DeflatedText::deflateBody()
{
    Deflater deflater;
    quint64 size = 0;
    uLong crc = crc32(0, nullptr, 0);
    const auto toScratch = [this](const char* d, qint64 n) { return scratch_.write(d, n) == n; };
    for (;;) {
        QByteArray bytes;
        {
            std::unique_lock lock(mutex_);
            // Pieces still queued after ended_ are deflated first, since the loop breaks only once
            // the queue is empty.
            changed_.wait(lock, [this] { return !waiting_.empty() || ended_; });
            if (abandoned_ || failed_)
                return;
            if (waiting_.empty())
                break;
            bytes = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Taking a piece frees a slot, so a blocked writer is woken.
        changed_.notify_all();
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.constData()), std::size_t(bytes.size()));
        size += quint64(bytes.size());
        if (!deflater.put(bytes.constData(), bytes.size(), Z_NO_FLUSH, toScratch)) {
            std::lock_guard lock(mutex_);
            failed_ = true;
            changed_.notify_all();
            return;
        }
    }
    // The body's stream stays open, byte-aligned, for the tail to end it.
    const bool ok = deflater.put(nullptr, 0, Z_SYNC_FLUSH, toScratch);
    std::lock_guard lock(mutex_);
    failed_ = !ok;
    bodySize_ = size;
    bodyCrc_ = quint32(crc);
}

bool DeflatedText::finish(const QByteArray& head, const QByteArray& tail)
{
    // stop() joins the thread, so bodySize_ and bodyCrc_ are read below without the lock.
    stop();
    close();
    deflatedHead_ = deflatedPiece(head, false);
    const QByteArray deflatedTail = deflatedPiece(tail, true);
    if (failed_ || deflatedHead_.isEmpty() || deflatedTail.isEmpty()
        || scratch_.write(deflatedTail) != deflatedTail.size() || !scratch_.flush())
        return false;
    const auto crcOf = [](const QByteArray& b) {
        return crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(b.constData()), std::size_t(b.size()));
    };
    // crc32_combine joins the CRCs by length: a 100-byte head, 5000-byte body and 20-byte tail
    // give the CRC of all 5120 bytes.
    uLong crc = crc32_combine(crcOf(head), bodyCrc_, z_off_t(bodySize_));
    crc = crc32_combine(crc, crcOf(tail), z_off_t(tail.size()));
    crc_ = quint32(crc);
    size_ = quint64(head.size()) + bodySize_ + quint64(tail.size());
    return true;
}

bool DeflatedText::rewind()
{
    // The deflated head comes first, so rewinding restarts it as well as the scratch file.
    headRead_ = 0;
    return scratch_.seek(0);
}

qint64 DeflatedText::readDeflated(char* to, qint64 max)
{
    if (headRead_ < deflatedHead_.size()) {
        const qint64 n = std::min(max, deflatedHead_.size() - headRead_);
        std::memcpy(to, deflatedHead_.constData() + headRead_, std::size_t(n));
        headRead_ += n;
        return n;
    }
    // Past the head, the scratch file holds the body followed by the tail.
    return scratch_.read(to, max);
}

} // namespace exporter
