#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QTemporaryFile>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// A large part of a package (the text of a draft), deflated on a second thread while it is
// written, so that packing it costs the writer almost nothing and only the deflated bytes
// wait on disk. Its head and tail, known only at the end, are deflated on their own and
// joined to it: the package holds one deflated stream of head, body and tail.
namespace exporter {

class DeflatedText : public QIODevice {
public:
    DeflatedText();
    ~DeflatedText() override;

    // Ends the part; false when it could not be written.
    bool finish(const QByteArray& head, const QByteArray& tail);

    // Once finished: what the package records of the part.
    quint64 plainSize() const { return size_; }
    quint64 deflatedSize() const { return deflatedHead_.size() + quint64(scratch_.size()); }
    quint32 crc() const { return crc_; }
    // The deflated stream from its start, in pieces; false when the scratch file fails.
    bool rewind();
    qint64 readDeflated(char* to, qint64 max);

protected:
    qint64 writeData(const char* data, qint64 length) override;
    qint64 readData(char*, qint64) override { return -1; }

private:
    void deflateBody();
    void stop();

    QTemporaryFile scratch_;
    QByteArray deflatedHead_;
    qint64 headRead_ = 0;
    quint64 size_ = 0;
    quint32 crc_ = 0;

    // shared with the thread
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> waiting_;
    bool ended_ = false, abandoned_ = false, failed_ = false;
    quint64 bodySize_ = 0;
    quint32 bodyCrc_ = 0;
    std::thread thread_;
};

} // namespace exporter
