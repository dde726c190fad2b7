#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace jet {

// A query read from first to last by a second thread, on a read-only connection of
// its own, a few thousand rows ahead of the caller: the engine's work and the
// caller's use of the rows then overlap on a machine with more than one core. The
// values come as text, Null kept apart. Reads what is committed in the file.
class ReadAhead {
public:
    ReadAhead(const Database& db, const QString& sql); // throws JetError
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Steps to the next row; false after the last. Throws the reader's JetError.
    bool next();
    bool isNull(int column) const { return nulls_[row_ * columns_ + column]; }
    const QString& text(int column) const { return values_[row_ * columns_ + column]; }

private:
    struct Batch {
        std::vector<QString> values;
        std::vector<bool> nulls;
        int rows = 0;
    };
    void read(const QString& path, const QString& sql);

    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    bool finished_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    int columns_ = 0;
    bool opened_ = false;

    // The batch being walked, on the caller's side.
    std::vector<QString> values_;
    std::vector<bool> nulls_;
    int rows_ = 0;
    int row_ = -1;
};

} // namespace jet
