/*
 * Runs a query on a background thread and hands its rows to the caller in batches through a
 * bounded queue. The constructor starts the reader and blocks until it has opened and prepared, or
 * failed. read() then fills batches of kBatchRows rows and pushes each into ready_ while fewer
 * than kBatchesAhead are waiting. next() walks the current batch and takes the next one from the
 * queue when it runs out. mutex_ guards everything both threads share, and changed_ is notified
 * after each change; the destructor sets stopping_ so that a reader blocked on a full queue
 * returns.
 */
#include "platform/jet/readahead.h"

#include "platform/jet/jeterror.h"
#include "platform/jet/native.h"

#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace jet {

namespace {
constexpr int kBatchRows = 2048;
constexpr size_t kBatchesAhead = 4; // bounds the memory the reader may run ahead with
// As QString::toLower() would make it, without decoding text that is all ASCII.
QByteArray foldedUtf8(const QByteArray& utf8)
{
    // Any byte 0x80 or above sends the whole text through QString; otherwise only a text with an
    // upper-case letter is copied, and "abc" comes back as it is.
    bool upper = false;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(utf8).toLower().toUtf8();
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    return upper ? utf8.toLower() : utf8;
}

} // namespace

ReadAhead::ReadAhead(const Database& db, const QString& sql, const std::vector<int>& lowerCaseColumns)
    : folding_(lowerCaseColumns), folds_(int(lowerCaseColumns.size()))
{
    // foldIndex_ maps a column number to its place in folding_, -1 for a column not folded:
    // columns {3, 1} give [-1, 1, -1, 0].
    for (int i = 0; i < folds_; ++i) {
        if (folding_[i] >= int(foldIndex_.size()))
            foldIndex_.resize(size_t(folding_[i]) + 1, -1);
        foldIndex_[folding_[i]] = i;
    }
    // The same file as the caller's connection, however it was named.
    const QString path = QFileInfo(db.path()).canonicalFilePath();
    reader_ = std::thread([this, path, sql] { read(path, sql); });
    // Opening and preparing are waited for, so that their errors come from here.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return opened_ || finished_; });
    // The thread is joined before rethrowing, because destroying a joinable std::thread during the
    // throw would terminate the program.
    if (!opened_ && failure_) {
        lock.unlock();
        reader_.join();
        std::rethrow_exception(failure_);
    }
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (reader_.joinable())
        reader_.join();
}

void ReadAhead::read(const QString& path, const QString& sql)
{
    try {
        const native::Connection db(path, native::Connection::ReadOnly);
        sqlite3_stmt* q = nullptr;
        const QByteArray text = sql.toUtf8();
        if (const int rc = sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &q, nullptr);
            rc != SQLITE_OK)
            throw JetError::fromEngine(db.handle(), rc);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalize(q, sqlite3_finalize);
        const int columns = sqlite3_column_count(q);
        {
            std::lock_guard lock(mutex_);
            columns_ = columns;
            opened_ = true;
        }
        changed_.notify_all();
        Batch batch;
        const auto hand = [&] {
            std::unique_lock lock(mutex_);
            // Waits while the queue is full; returns false once the destructor asks to stop, which
            // ends read().
            changed_.wait(lock, [this] { return ready_.size() < kBatchesAhead || stopping_; });
            if (stopping_)
                return false;
            ready_.push_back(std::move(batch));
            batch = Batch();
            lock.unlock();
            changed_.notify_all();
            return true;
        };
        int rc;
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const bool null = sqlite3_column_type(q, c) == SQLITE_NULL;
                batch.nulls.push_back(null);
                // Exactly the size of the text: a caller may keep millions of them.
                QByteArray value = null ? QByteArray()
                                        : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(q, c)),
                                                     sqlite3_column_bytes(q, c));
                batch.values.push_back(std::move(value));
            }
            // Column c's value is the (columns - c)-th from the end of those pushed so far: with 5
            // columns and c = 3 it is the second from the end. A column number beyond the query's
            // gives an empty text.
            for (const int c : folding_)
                batch.folded.push_back(c < columns ? foldedUtf8(batch.values[batch.values.size() - size_t(columns - c)])
                                                   : QByteArray());
            if (++batch.rows == kBatchRows && !hand())
                return;
        }
        // A step error is stored like an open failure; next() rethrows it only after the rows
        // already queued.
        if (rc != SQLITE_DONE)
            throw JetError::fromEngine(db.handle(), rc);
        if (batch.rows > 0 && !hand())
            return;
    } catch (const JetError&) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

bool ReadAhead::next()
{
    // row_ starts at -1 and rows_ at 0, so the first call always takes a batch from the queue.
    if (++row_ < rows_)
        return true;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
    // The queue is empty here only once finished_ is set: the reader either failed, and its error
    // is thrown after every earlier batch has been read, or it ran out of rows.
    if (ready_.empty()) {
        if (failure_)
            std::rethrow_exception(failure_);
        return false;
    }
    Batch batch = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    // Frees a place in the queue for a reader waiting in hand().
    changed_.notify_all();
    values_ = std::move(batch.values);
    folded_ = std::move(batch.folded);
    nulls_ = std::move(batch.nulls);
    rows_ = batch.rows;
    row_ = 0;
    return true;
}

} // namespace jet
