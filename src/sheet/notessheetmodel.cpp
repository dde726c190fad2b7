/*
 * Implements the paged Note grid model. open() and setFilter() list only the NoteIDs the filter
 * passes; each row's fields are read when the row is shown, a page of 128 rows at a time, into a
 * cache keyed by NoteID. Edits to the Heading, Sub-Heading and PageRef cells and to the Note go
 * into a single pending change tied to one row. The grid must call submitRow() or revertRow()
 * before another row can start a change. Each reset, insert and remove is wrapped in the
 * QAbstractTableModel begin/end calls so attached views stay in step.
 */
#include "sheet/notessheetmodel.h"

#include "platform/jet/jeterror.h"

#include <QDate>
#include <QLocale>

namespace sheet {

namespace {

// Rows are read in pages of this many, and about this many pages are kept.
constexpr int kPageRows = 128;
// Once this many pages have been read, the next page read first empties the whole cache.
constexpr int kPagesKept = 64;

// Header captions, indexed by column in SheetColumnCount order.
const char* const kCaptions[db::SheetColumnCount] = {"NoteID",     "Date",    "Source",   "Heading",
                                                     "SubHeading", "PageRef", "NoteType", "FNote"};

// The grid edits these columns of a row; the Note is edited below the grid.
template <typename Change> auto* changeOf(Change& change, int column)
{
    // Returns the pending field for an editable column, or null for any other column; flags()
    // relies on that null to keep the other columns read-only.
    switch (column) {
    case db::ColHeading: return &change.heading;
    case db::ColSubHeading: return &change.subHeading;
    case db::ColPageRef: return &change.pageRef;
    default: return static_cast<decltype(&change.heading)>(nullptr);
    }
}

// A Null value shows as an empty cell in every column.
QString displayed(int column, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (column) {
    case db::ColDate: {
        const QString text = value.toString();
        // Only the first ten characters are parsed as an ISO date; the C locale keeps the month
        // abbreviation English whatever the system locale is, and text that is not a valid date
        // shows as stored.
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")) : text;
    }
    // Any nonzero number shows "Yes".
    case db::ColFootnote: return value.toLongLong() ? QStringLiteral("Yes") : QStringLiteral("No");
    default: return value.toString();
    }
}

} // namespace

NotesSheetModel::NotesSheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void NotesSheetModel::open(const jet::Database& db)
{
    beginResetModel();
    db_ = db;
    filter_ = {};
    ids_.clear();
    cache_.clear();
    pagesRead_.clear();
    // Clears any pending change; the ids are already empty, so its signals are skipped.
    revertRow();
    try {
        hasTextNote_ = db::HasTextNote(db_);
        ids_ = db::SheetNoteIds(db_, filter_);
    } catch (const jet::JetError&) {
        // The reset must be ended before rethrowing, or attached views stay inside it; the model
        // is then left showing only the new row.
        endResetModel();
        throw;
    }
    endResetModel();
}

void NotesSheetModel::close()
{
    beginResetModel();
    ids_.clear();
    cache_.clear();
    pagesRead_.clear();
    pendingRow_ = -1;
    pending_ = {};
    db_.close();
    endResetModel();
}

void NotesSheetModel::setFilter(const db::SheetFilter& filter)
{
    // The ids are read before the reset begins, so a JetError leaves the old list, filter and
    // pending change untouched.
    QVector<qint64> ids = db::SheetNoteIds(db_, filter);
    beginResetModel();
    filter_ = filter;
    ids_ = std::move(ids);
    cache_.clear();
    pagesRead_.clear();
    pendingRow_ = -1;
    pending_ = {};
    endResetModel();
}

int NotesSheetModel::rowCount(const QModelIndex& parent) const
{
    // There is one more row than there are Notes, for the new row. For example, 3 Notes give 4
    // rows, and row 3 is the new row. A closed project gives no rows at all.
    return parent.isValid() || !db_.isOpen() ? 0 : noteCount() + 1;
}

int NotesSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : db::SheetColumnCount;
}

const db::SheetRow* NotesSheetModel::storedRow(int row) const
{
    if (row < 0 || row >= noteCount())
        return nullptr;
    const qint64 id = ids_[row];
    auto it = cache_.constFind(id);
    // Rows are grouped by position: row 300 is in page 2, so rows 256 to 383 are read together.
    const int page = row / kPageRows;
    if (it == cache_.cend() && !pagesRead_.contains(page)) {
        if (pagesRead_.size() >= kPagesKept) {
            cache_.clear();
            pagesRead_.clear();
        }
        const int first = page * kPageRows;
        try {
            // mid() clips at the end of the list, so the last page may hold fewer than 128 ids.
            for (const db::SheetRow& r : db::SheetRows(db_, ids_.mid(first, kPageRows)))
                cache_.insert(r.noteId, r);
        } catch (const jet::JetError&) {
            // A page that cannot be read shows empty; the next look tries again.
            return nullptr;
        }
        pagesRead_.insert(page);
        it = cache_.constFind(id);
    }
    // A row whose id was not returned by the read also shows empty.
    return it == cache_.cend() ? nullptr : &*it;
}

QVariant NotesSheetModel::shown(int row, int column) const
{
    // Only the fields actually typed override the stored ones; the other cells of the pending row
    // still show their stored values.
    if (row == pendingRow_) {
        if (const auto* changed = changeOf(pending_, column); changed && *changed)
            return **changed;
    }
    const db::SheetRow* stored = storedRow(row);
    return stored ? stored->fields[column] : QVariant();
}

QVariant NotesSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= db::SheetColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return displayed(index.column(), shown(index.row(), index.column()));
    // The editor starts from the stored text, not from the displayed form.
    if (role == Qt::EditRole)
        return shown(index.row(), index.column()).toString();
    return {};
}

QVariant NotesSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < db::SheetColumnCount ? QString::fromLatin1(kCaptions[section]) : QVariant();
    // The row being changed carries a pencil, the row for a new Note a star.
    if (section == pendingRow_)
        return QStringLiteral("✎");
    if (isNewRow(section))
        return QStringLiteral("*");
    return QString();
}

Qt::ItemFlags NotesSheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability depends on the column alone, so the new row's cells are editable too.
    if (changeOf(pending_, index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool NotesSheetModel::startChange(int row)
{
    if (row == pendingRow_)
        return true;
    if (pendingRow_ >= 0)
        return false; // the grid writes one row before it changes another
    pendingRow_ = row;
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    return true;
}

bool NotesSheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // Committing unchanged text starts no change, so opening and leaving an editor does not mark
    // the row.
    if (text == shown(index.row(), index.column()).toString())
        return true;
    if (!startChange(index.row()))
        return false;
    *changeOf(pending_, index.column()) = text;
    Q_EMIT dataChanged(index, index);
    return true;
}

QString NotesSheetModel::note(int row) const
{
    if (row == pendingRow_ && pending_.note)
        return *pending_.note;
    if (row < 0 || row >= noteCount())
        return {};
    try {
        return db::SheetNote(db_, ids_[row]);
    } catch (const jet::JetError&) {
        return {};
    }
}

void NotesSheetModel::setNote(int row, const QString& rtf, const QString& plainText)
{
    // row may equal noteCount(), the new row. No dataChanged is emitted, because the Note is not a
    // grid column.
    if (row < 0 || row > noteCount() || !startChange(row))
        return;
    pending_.note = rtf;
    pending_.textNote = plainText;
}

void NotesSheetModel::submitRow()
{
    if (pendingRow_ < 0)
        return;
    const int row = pendingRow_;
    // A change that holds nothing is dropped without writing.
    if (pending_.isEmpty()) {
        revertRow();
        return;
    }
    // noteId() gives 0 for the new row. The pending state is cleared only after the write returns,
    // so a throw leaves it in place.
    const qint64 id = db::WriteSheetRow(db_, noteId(row), pending_, hasTextNote_);
    pendingRow_ = -1;
    pending_ = {};
    if (isNewRow(row)) {
        // The new Note stays where it was typed, above a fresh empty row.
        beginInsertRows({}, row, row);
        ids_.append(id);
        forget(id);
        endInsertRows();
        // The pencil leaves row, and the star moves to row + 1.
        Q_EMIT headerDataChanged(Qt::Vertical, row, row + 1);
    } else {
        forget(id);
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    }
    Q_EMIT dataChanged(index(row, 0), index(row, db::SheetColumnCount - 1));
}

void NotesSheetModel::revertRow()
{
    const int row = pendingRow_;
    pendingRow_ = -1;
    pending_ = {};
    // After a reset the old row may lie outside the grid, so no signals are sent for it.
    if (row >= 0 && row < rowCount()) {
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
        Q_EMIT dataChanged(index(row, 0), index(row, db::SheetColumnCount - 1));
    }
}

void NotesSheetModel::deleteRow(int row)
{
    // For the new row this is all that happens, since the check below then returns.
    if (row == pendingRow_)
        revertRow();
    if (row < 0 || row >= noteCount())
        return;
    // The Note is deleted from the project before the grid changes, so a throw leaves the grid as
    // it was.
    db::DeleteSheetRow(db_, ids_[row]);
    beginRemoveRows({}, row, row);
    forget(ids_[row]);
    ids_.remove(row);
    // Reached only when row is not the pending row, so the pending row must be the new row, which
    // moves up one.
    if (pendingRow_ > row)
        --pendingRow_; // a Note being typed in the new row
    endRemoveRows();
}

void NotesSheetModel::forget(qint64 id)
{
    // Read again on the next look: its page is read anew.
    cache_.remove(id);
    pagesRead_.clear();
}

} // namespace sheet
