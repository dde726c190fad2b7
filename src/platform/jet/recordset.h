#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace jet {

struct Connection;

// A result set held in memory, with the engine's cursor operations. A set opened on a
// table (Database::openTable) is updatable: AddNew/Edit, set fields, Update, Delete.
class Recordset {
public:
    Recordset() = default;

    int recordCount() const;
    // The current row's position among the rows not deleted, from 0 (-1 at either end).
    int absolutePosition() const;
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    const QStringList& fieldNames() const { return names_; }
    bool hasField(const QString& name) const;
    // Throws 3265 for an unknown field, 3021 with no current row.
    QVariant field(const QString& name) const;
    QVariant operator[](const QString& name) const { return field(name); }

    bool updatable() const { return !table_.isEmpty(); }
    void addNew();
    void edit();
    void setField(const QString& name, const QVariant& value);
    void update();
    void cancelUpdate();
    void deleteCurrent();
    // Bookmark of the row last added or changed; moveToBookmark makes it current.
    qint64 lastModified() const { return lastModified_; }
    void moveToBookmark(qint64 bookmark);

    void close();

private:
    friend class Database;
    enum class EditMode { None, Add, Edit };

    int column(const QString& name) const;
    void requireCurrent() const;
    void reload(int row, qint64 rowid) const;
    void load(int row) const;
    bool isLive(int row) const { return row >= 0 && row < int(rows_.size()) && !deleted_[row]; }

    std::shared_ptr<Connection> conn_;
    QString table_; // set for updatable sets
    QStringList names_;
    QHash<QString, int> columns_;            // lower-cased name -> column
    mutable std::vector<QVariantList> rows_; // a table's rows: empty until looked at
    mutable int loadedRow_ = -1;
    std::vector<qint64> rowids_;
    std::vector<bool> deleted_;
    int deletedCount_ = 0;
    int current_ = 0;
    EditMode mode_ = EditMode::None;
    QVariantMap buffer_;
    qint64 lastModified_ = -1;
};

} // namespace jet
