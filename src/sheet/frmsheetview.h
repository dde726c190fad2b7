#pragma once

#include "db/datasheet.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTableView;
class QTextEdit;

namespace controls {
class NavigationBar;
}

namespace sheet {

class NotesSheetModel;

// The Datasheet View: every Note of the project as a grid row, with the current row's
// Note below. A changed row is written when the current row changes.
class frmSheetView : public QWidget {
    Q_OBJECT
public:
    explicit frmSheetView(QWidget* parent = nullptr);
    ~frmSheetView() override;

    static frmSheetView* instance();

    // Accepts the project and fills the grid; false when it refused the project.
    bool load();

    // The navigation bar's captions: the short one on a 640 by 480 screen.
    static QString navigationCaption(bool smallScreen);

    controls::NavigationBar* DataRecords;
    QTableView* DBGridDataheet;
    QTextEdit* txtNote;
    QPlainTextEdit* txtNoteText; // the Note's plain-text copy, not shown
    QLabel* lblEditMessage;
    NotesSheetModel* model() const { return model_; }

    // Writes the current row if it changed; false when the project refused it (the
    // user was told, and the typing is kept).
    bool saveCurrentRow();
    // Undoes the changes of the current row.
    void revertCurrentRow();
    // Asks, then deletes the current row's Note (refused while its Sub-Heading has Links).
    void deleteCurrentRow();
    // Lists the Notes the filter passes, after writing the current row.
    bool applyFilter(const db::SheetFilter& filter);
    int currentRow() const;
    void moveToRow(int row);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rowChanged(int current, int previous);
    bool saveRow(int row);
    void showNoteOf(int row);
    void layOut();
    void unload();

    NotesSheetModel* model_;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool movingBack_ = false;
};

} // namespace sheet
