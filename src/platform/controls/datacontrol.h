#pragma once

#include "platform/jet/database.h"

#include <QWidget>
#include <functional>


namespace controls {

class NavigationBar;

// A data source with a navigation bar (first, previous, caption, next, last). It opens
// its own connection, keeps a current row, and announces a new current row
// (repositioned) and a row about to be written (validating: the place to set fields).
class DataControl : public QWidget {
    Q_OBJECT
public:
    using Opener = std::function<jet::Database()>;
    explicit DataControl(QWidget* parent = nullptr);

    void setOpener(Opener opener) { opener_ = std::move(opener); }
    void setRecordSource(const jet::RecordSource& source) { source_ = source; }
    const jet::RecordSource& recordSource() const { return source_; }
    // Opens the record source again and moves to its first row. Throws JetError.
    void refresh();

    void setCaption(const QString& caption);
    QString caption() const;

    const jet::Database& database() const { return db_; }
    jet::Recordset& recordset() { return rs_; }
    bool hasCurrentRow() const { return rs_.recordCount() > 0 && !rs_.eof() && !rs_.bof(); }
    int recordCount() const { return rs_.recordCount(); }
    // The current row's position counted from 1, or 0.
    int position() const;
    QVariant field(const QString& name) const;

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    void moveToBookmark(qint64 bookmark);

    void addNew();
    void edit();
    bool editing() const { return editing_; }
    void setField(const QString& name, const QVariant& value) { rs_.setField(name, value); }
    // Lets the validating handlers set the fields, then writes the row. Throws JetError.
    void update();
    void cancelUpdate();
    void deleteCurrent();

Q_SIGNALS:
    void repositioned();
    void validating();

private:
    void moved();

    Opener opener_;
    jet::RecordSource source_;
    jet::Database db_;
    jet::Recordset rs_;
    bool editing_ = false;
    NavigationBar* bar_;
};

} // namespace controls
