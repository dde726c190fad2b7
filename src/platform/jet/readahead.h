#pragma once

#include "platform/jet/database.h"

#include <QByteArray>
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
// values come as UTF-8 text, Null kept apart; the columns named are also given
// lower-cased as QString::toLower() does, for a caller that matches them ignoring case.
// Reads what is committed in the file.
class ReadAhead {
public:
    // Throws JetError.
    ReadAhead(const Database& db, const QString& sql, const std::vector<int>& lowerCaseColumns = {});
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Steps to the next row; false after the last. Throws the reader's JetError.
    bool next();
    bool isNull(int column) const { return nulls_[row_ * columns_ + column]; }
    const QByteArray& utf8(int column) const { return values_[row_ * columns_ + column]; }
    const QByteArray& lowerCase(int column) const { return folded_[row_ * folds_ + foldIndex_[column]]; }
    QString text(int column) const { return QString::fromUtf8(utf8(column)); }

private:
    struct Batch {
        std::vector<QByteArray> values;
        std::vector<QByteArray> folded;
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
    std::vector<int> folding_;   // the columns also given lower-cased
    std::vector<int> foldIndex_; // where a column's lower-cased text is in a row
    int folds_ = 0;

    // The batch being walked, on the caller's side.
    std::vector<QByteArray> values_;
    std::vector<QByteArray> folded_;
    std::vector<bool> nulls_;
    int rows_ = 0;
    int row_ = -1;
};

} // namespace jet
