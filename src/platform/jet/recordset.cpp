/*
 * Keeps a recordset's rows, rowids and deleted flags in three parallel vectors indexed by cursor
 * position, with current_ as the cursor. Deleted rows stay in place, and every move skips them. A
 * table's rows are fetched by rowid when first read, and only one is kept loaded at a time.
 * Changes go through an edit buffer: addNew or edit opens it and setField fills it. update()
 * writes it with INSERT or UPDATE by rowid and rereads the row, while cancelUpdate drops it.
 */
#include "platform/jet/recordset.h"

#include "platform/jet/connection.h"
#include "platform/jet/jeterror.h"

#include <QSqlRecord>

namespace jet {

namespace {
JetError noCurrentRecord() { return {NoCurrentRecord, QStringLiteral("No current record")}; }
} // namespace

// Deleted rows still sit in rows_, so they are subtracted.
int Recordset::recordCount() const { return int(rows_.size()) - deletedCount_; }

int Recordset::absolutePosition() const
{
    if (!isLive(current_))
        return -1;
    // Counts the live rows before the current one: with rows 0 to 3 and row 1 deleted, row 3 is at
    // position 2.
    return int(std::count(deleted_.begin(), deleted_.begin() + current_, false));
}

// current_ starts at 0, so a fresh set with rows is neither at EOF nor at BOF.
bool Recordset::eof() const { return current_ >= int(rows_.size()) || rows_.empty(); }
bool Recordset::bof() const { return current_ < 0 || rows_.empty(); }

void Recordset::moveFirst()
{
    current_ = 0;
    while (current_ < int(rows_.size()) && deleted_[current_])
        ++current_;
    // If every row is deleted, current_ ends at rows_.size() and the call throws.
    if (eof())
        throw noCurrentRecord();
}

void Recordset::moveLast()
{
    current_ = int(rows_.size()) - 1;
    while (current_ >= 0 && deleted_[current_])
        --current_;
    if (current_ < 0)
        throw noCurrentRecord();
}

void Recordset::moveNext()
{
    // Moving on from the last live row leaves current_ at rows_.size(), so EOF becomes true
    // without an error; only the move after that throws.
    if (eof())
        throw noCurrentRecord();
    do
        ++current_;
    while (current_ < int(rows_.size()) && deleted_[current_]);
}

void Recordset::movePrevious()
{
    if (bof())
        throw noCurrentRecord();
    // Moving back from the first live row leaves current_ at -1, so BOF becomes true; only the
    // move after that throws.
    do
        --current_;
    while (current_ >= 0 && deleted_[current_]);
}

bool Recordset::hasField(const QString& name) const { return columns_.contains(name.toLower()); }

int Recordset::column(const QString& name) const
{
    const auto it = columns_.constFind(name.toLower());
    if (it == columns_.cend())
        throw JetError(ItemNotFound, QStringLiteral("Item not found in this collection"));
    return *it;
}

void Recordset::requireCurrent() const
{
    // A deleted row gets its own error ahead of the no-current-record one, so reading right after
    // a delete reports RecordDeleted.
    if (current_ >= 0 && current_ < int(rows_.size()) && deleted_[current_])
        throw JetError(RecordDeleted, QStringLiteral("Record is deleted"));
    if (!isLive(current_))
        throw noCurrentRecord();
}

QVariant Recordset::field(const QString& name) const
{
    const int col = column(name);
    // Pending values are read back from the buffer first, keyed by the column's real name; during
    // AddNew an unset field is an empty QVariant, not the current row's value.
    if (mode_ != EditMode::None && buffer_.contains(names_[col]))
        return buffer_.value(names_[col]);
    if (mode_ == EditMode::Add)
        return {};
    requireCurrent();
    // An empty row has not been loaded yet.
    if (rows_[current_].isEmpty())
        load(current_);
    return rows_[current_][col];
}

void Recordset::load(int row) const
{
    // One row of a table's set is held at a time.
    if (loadedRow_ >= 0 && loadedRow_ != row && loadedRow_ < int(rows_.size()))
        rows_[loadedRow_].clear();
    reload(row, rowids_[row]);
    loadedRow_ = row;
    // A row another program deleted meanwhile shows as empty.
    if (rows_[row].isEmpty())
        rows_[row] = QVariantList(names_.size());
}

void Recordset::addNew()
{
    if (!updatable())
        throw JetError(ReservedError, QStringLiteral("Operation is not supported for this type of object"));
    mode_ = EditMode::Add;
    buffer_.clear();
}

void Recordset::edit()
{
    if (!updatable())
        throw JetError(ReservedError, QStringLiteral("Operation is not supported for this type of object"));
    requireCurrent();
    mode_ = EditMode::Edit;
    buffer_.clear();
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    const int col = column(name);
    if (mode_ == EditMode::None)
        throw JetError(UpdateWithoutAddNew, QStringLiteral("Update or CancelUpdate without AddNew or Edit"));
    buffer_.insert(names_[col], value);
}

void Recordset::update()
{
    if (mode_ == EditMode::None)
        throw JetError(UpdateWithoutAddNew, QStringLiteral("Update or CancelUpdate without AddNew or Edit"));
    Connection& c = *conn_;
    QStringList columns;
    QVariantList values;
    // The map iterates in key order, so columns and values stay paired.
    for (auto it = buffer_.cbegin(); it != buffer_.cend(); ++it) {
        columns << c.quoted(it.key());
        values << it.value();
    }
    if (mode_ == EditMode::Add) {
        const QString sql = columns.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(c.quoted(table_))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(c.quoted(table_), columns.join(QLatin1String(", ")),
                                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")));
        // The new rowid becomes a new cursor position, and its row is reread so values the table
        // filled in show; the cursor does not move to it.
        const qint64 rowid = c.run(sql, values).lastInsertId().toLongLong();
        rows_.emplace_back();
        rowids_.push_back(rowid);
        deleted_.push_back(false);
        reload(int(rows_.size()) - 1, rowid);
        lastModified_ = rowid;
    } else {
        // An Edit with nothing set writes nothing but still rereads the row, picking up changes
        // made elsewhere.
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString& col : columns)
                sets << col + QStringLiteral(" = ?");
            // The rowid is bound last, for the WHERE placeholder after those of SET.
            values << rowids_[current_];
            c.run(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                      .arg(c.quoted(table_), sets.join(QLatin1String(", "))),
                  values);
        }
        reload(current_, rowids_[current_]);
        lastModified_ = rowids_[current_];
    }
    mode_ = EditMode::None;
    buffer_.clear();
}

void Recordset::reload(int row, qint64 rowid) const
{
    // Values are taken by column name, so names_ need not follow the table's column order.
    QSqlQuery q = conn_->run(QStringLiteral("SELECT * FROM %1 WHERE _rowid_ = ?").arg(conn_->quoted(table_)), {rowid});
    QVariantList values;
    if (q.next()) {
        for (int i = 0; i < names_.size(); ++i)
            values << q.value(names_[i]);
    }
    // A rowid no longer in the table leaves the row empty.
    rows_[row] = values;
}

void Recordset::cancelUpdate()
{
    if (mode_ == EditMode::None)
        throw JetError(UpdateWithoutAddNew, QStringLiteral("Update or CancelUpdate without AddNew or Edit"));
    mode_ = EditMode::None;
    buffer_.clear();
}

void Recordset::deleteCurrent()
{
    if (!updatable())
        throw JetError(ReservedError, QStringLiteral("Operation is not supported for this type of object"));
    requireCurrent();
    conn_->run(QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(conn_->quoted(table_)), {rowids_[current_]});
    // The row stays in the vectors, flagged, so the other rows keep their positions; the cursor
    // stays on it, and reading it throws RecordDeleted until a move.
    deleted_[current_] = true;
    ++deletedCount_;
}

void Recordset::moveToBookmark(qint64 bookmark)
{
    // A bookmark is a rowid; a deleted row's bookmark is not valid.
    for (size_t i = 0; i < rowids_.size(); ++i) {
        if (rowids_[i] == bookmark && !deleted_[i]) {
            current_ = int(i);
            return;
        }
    }
    throw JetError(ReservedError, QStringLiteral("Not a valid bookmark"));
}

// Every member returns to its default, releasing this set's share of the connection and any
// pending edit.
void Recordset::close() { *this = Recordset(); }

} // namespace jet
