#pragma once

#include "db/datasheet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

namespace sheet {

// Every Note of a project as one grid row, read a page at a time as rows are shown:
// only the NoteIDs of the whole list are held, so a project of any size opens at once.
// The last row is an empty one where a new Note is typed. Changes to a row are held
// until submitRow() writes them (the grid calls it when the current row changes); a
// row the project refuses keeps them, to be put right or reverted.
class NotesSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NotesSheetModel(QObject* parent = nullptr);

    // Lists the Notes of an open project (the model keeps the connection). Throws JetError.
    void open(const jet::Database& db);
    void close();
    const jet::Database& database() const { return db_; }
    // False for an older project without the plain-text copy of the Note.
    bool hasTextNote() const { return hasTextNote_; }

    // Lists the Notes the filter passes; pending changes are dropped. Throws JetError.
    void setFilter(const db::SheetFilter& filter);
    const db::SheetFilter& filter() const { return filter_; }

    int noteCount() const { return int(ids_.size()); }
    bool isNewRow(int row) const { return row == noteCount(); }
    qint64 noteId(int row) const { return row >= 0 && row < noteCount() ? ids_[row] : 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The row's Note as stored (RTF), with its pending change if any.
    QString note(int row) const;
    void setNote(int row, const QString& rtf, const QString& plainText);

    int pendingRow() const { return pendingRow_; }
    bool hasPendingChange() const { return pendingRow_ >= 0; }
    // Writes the pending row. Throws JetError; the change then stays pending.
    void submitRow();
    void revertRow();
    // Deletes a Note's row (the new row only loses its pending change). Throws JetError.
    void deleteRow(int row);

private:
    const db::SheetRow* storedRow(int row) const;
    QVariant shown(int row, int column) const;
    bool startChange(int row);
    void forget(qint64 id);

    jet::Database db_;
    bool hasTextNote_ = true;
    db::SheetFilter filter_;
    QVector<qint64> ids_;
    mutable QHash<qint64, db::SheetRow> cache_;
    mutable QSet<int> pagesRead_;
    int pendingRow_ = -1;
    db::SheetChange pending_;
};

} // namespace sheet
