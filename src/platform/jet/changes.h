#pragma once

#include "platform/jet/database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct sqlite3;

// The rows a change touches, as they were before it and as they are after it: what
// taking a change back, and doing it again, writes.
namespace jet {

// A row's values in the table's column order; nothing for a row that is not there.
using RowImage = std::optional<QVariantList>;
// The rows of one table by rowid.
using RowImages = std::map<qint64, RowImage>;

// While a ChangeCapture lives on a thread, every row that the thread's connections
// insert, update or delete in the named tables of a main database is noted, with its
// values before its first change. Scopes nest: the innermost one notes.
class ChangeCapture {
public:
    explicit ChangeCapture(const QStringList& tables);
    ~ChangeCapture();
    ChangeCapture(const ChangeCapture&) = delete;
    ChangeCapture& operator=(const ChangeCapture&) = delete;

    // By table: the rows touched, as they were before.
    const QHash<QString, RowImages>& before() const { return before_; }
    // False when a row could not be noted (no memory left for its values): the change
    // cannot be taken back exactly.
    bool complete() const { return complete_; }

private:
    friend void noteChange(void*, sqlite3*, int, const char*, const char*, long long, long long);
    QStringList tables_;
    QHash<QString, RowImages> before_;
    bool complete_ = true;
    ChangeCapture* outer_;
};

// Lets a connection's row changes be noted: every connection the program opens gets it.
void InstallChangeHook(sqlite3* db);

// The rows of a table with these rowids as they are now, one at a time, in that order
// (`index` into `rowids`). Throws JetError.
void VisitRows(const Database& db, const QString& table, const std::vector<qint64>& rowids,
               const std::function<void(size_t index, const RowImage& now)>& visit);

// Writes rows back: each rowid's row is deleted, then put back as `imageOf` gives it
// (no image: it stays deleted), keeping its rowid. An image is asked for only as it is
// written. Part of the caller's transaction. Throws JetError.
void WriteRows(const Database& db, const QString& table, const std::vector<qint64>& rowids,
               const std::function<RowImage(size_t index)>& imageOf);

} // namespace jet
