#pragma once

#include "platform/jet/database.h"
#include "platform/jet/jeterror.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;

namespace controls {

class NavigationBar;

// A data source with a navigation bar (first, previous, caption, next, last). It opens
// its own connection, keeps a current row, and announces a new current row
// (repositioned) and a row about to be written (validating: the place to set fields).
//
// Fields may be bound to line edits and lists: the control shows the current row in
// them, a change made in one (typed, or set by a screen reader) begins an edit of the row, the values are written by
// update(), and moving with the navigation bar first writes a pending edit (a row the
// check or the engine refuses keeps the control where it is, with what was typed).
class DataControl : public QWidget {
    Q_OBJECT
public:
    using Opener = std::function<jet::Database()>;
    using RowCheck = std::function<bool()>;
    using ErrorHandler = std::function<void(const jet::JetError&)>;
    explicit DataControl(QWidget* parent = nullptr);

    void setOpener(Opener opener) { opener_ = std::move(opener); }
    void setRecordSource(const jet::RecordSource& source) { source_ = source; }
    // Binds a field of the record source to an edit or a list (empty text: NULL).
    void bind(QLineEdit* edit, const QString& field);
    void bind(QComboBox* list, const QString& field);
    // Asked before a pending edit is written on a move (false: stay, nothing written),
    // and told when the engine refuses it.
    void setRowCheck(RowCheck check) { check_ = std::move(check); }
    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }
    const jet::RecordSource& recordSource() const { return source_; }
    // Opens the record source again and moves to its first row. Throws JetError.
    void refresh();
    // Points the control at the source when it has rows; otherwise everything stays as
    // it was (false).
    bool refreshIfAny(const jet::RecordSource& source);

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
    // Writes a pending edit, if any; false when the check or the engine refused it.
    bool savePending();
    void setField(const QString& name, const QVariant& value) { rs_.setField(name, value); }
    // Lets the validating handlers set the fields, then writes the row. Throws JetError.
    void update();
    void cancelUpdate();
    void deleteCurrent();

Q_SIGNALS:
    void repositioned();
    void validating();
    // An edit began (a new row, a typed change) or ended (written, cancelled).
    void editingChanged(bool editing);

private:
    struct Binding {
        QWidget* widget;
        QString field;
    };
    void moved();
    void setEditing(bool editing);
    void showBound();
    void takeBound();
    void userChanged();
    void moveByBar(void (DataControl::*step)());

    Opener opener_;
    jet::RecordSource source_;
    jet::Database db_;
    jet::Recordset rs_;
    bool editing_ = false;
    bool showing_ = false; // the control itself is filling the bound fields
    NavigationBar* bar_;
    QList<Binding> bound_;
    RowCheck check_;
    ErrorHandler onError_;
};

} // namespace controls
