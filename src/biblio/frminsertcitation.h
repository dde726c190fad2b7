#pragma once

#include "db/sources.h"
#include "platform/controls/closingdialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace biblio {

// Edit › Insert Citation: the project's sources, narrowed as words are typed (short
// name, author, year, title), and the pages cited; Insert puts the citation at the
// cursor of the Note being edited ("[@smith2001, 12]").
class frmInsertCitation : public controls::ClosingDialog {
    Q_OBJECT
public:
    frmInsertCitation(const QList<db::SourceRow>& sources, QWidget* parent = nullptr);

    QLineEdit* txtFind;
    QListWidget* lstSources;
    QLineEdit* txtPages;
    QPushButton* cmdInsert;
    QPushButton* cmdCancel;

    // The citation chosen, once Insert was pressed.
    const QString& citation() const { return citation_; }

private:
    void narrow();
    void cmdInsert_Click();

    QString citation_;
};

// Opens the window on the Note being edited; says so when no Note is.
void InsertCitation();

} // namespace biblio
