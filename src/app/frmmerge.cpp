#include "app/frmmerge.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/waitcursor.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace app {

namespace {

const QString kTitle = QStringLiteral("Merge Another Project");

} // namespace

frmMerge::frmMerge(const QString& otherPath, const db::MergePlan& plan, QWidget* parent)
    : ClosingDialog(parent), file_(QFileInfo(otherPath).fileName()), items_(plan.items)
{
    setObjectName(QStringLiteral("frmMerge"));
    setWindowTitle(kTitle);
    lblMerge = new QLabel(this);
    lblMerge->setObjectName(QStringLiteral("lblMerge"));
    lblMerge->setWordWrap(true);
    lstDifferences = new QListWidget(this);
    lstDifferences->setObjectName(QStringLiteral("lstDifferences"));
    lstDifferences->setAccessibleName(QStringLiteral("Differences"));
    for (const db::MergeItem& item : items_) {
        auto* row = new QListWidgetItem(item.text, lstDifferences);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(item.chosen ? Qt::Checked : Qt::Unchecked);
        row->setToolTip(item.text);
    }
    // Each difference readable whole at any width: its lines wrap.
    lstDifferences->setWordWrap(true);
    lstDifferences->setTextElideMode(Qt::ElideNone);
    lstDifferences->setResizeMode(QListView::Adjust);
    lstDifferences->setCurrentRow(0);
    lblKeptHere = new QLabel(plan.keptHere, this);
    lblKeptHere->setObjectName(QStringLiteral("lblKeptHere"));
    lblKeptHere->setWordWrap(true);
    lblKeptHere->setVisible(!plan.keptHere.isEmpty());
    cmdAll = NamedButton(this, "cmdAll", QStringLiteral("Check &All"));
    cmdMerge = NamedButton(this, "cmdMerge", QStringLiteral("&Merge"));
    cmdMerge->setDefault(true);
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblMerge, 0, 0, 1, 3);
    layout->addWidget(lstDifferences, 1, 0, 1, 3);
    layout->addWidget(lblKeptHere, 2, 0, 1, 3);
    layout->addWidget(cmdAll, 3, 0, Qt::AlignLeft);
    layout->addWidget(cmdMerge, 3, 1);
    layout->addWidget(cmdCancel, 3, 2);
    layout->setColumnStretch(0, 1);
    resize(760, 460);

    connect(lstDifferences, &QListWidget::itemChanged, this, &frmMerge::showCount);
    connect(cmdAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstDifferences->count(); ++i)
            lstDifferences->item(i)->setCheckState(Qt::Checked);
    });
    connect(cmdMerge, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    showCount();
    lstDifferences->setFocus();
}

void frmMerge::showCount()
{
    const int checked = int(chosen().size());
    lblMerge->setText(
        QStringLiteral("%1 holds %2 difference(s) from this project; the %3 checked will be merged, in one step "
                       "that Edit › Undo takes back. Space checks or unchecks one. Nothing is deleted, and %1 "
                       "is only read.")
            .arg(file_, QString::number(items_.size()), QString::number(checked)));
    cmdMerge->setEnabled(checked > 0);
}

QSet<QString> frmMerge::chosen() const
{
    QSet<QString> ids;
    for (int i = 0; i < lstDifferences->count(); ++i) {
        if (lstDifferences->item(i)->checkState() == Qt::Checked)
            ids.insert(items_[i].id());
    }
    return ids;
}

bool MergeAnotherProject(const QString& otherPath)
{
    db::ProgramState& s = db::programState();
    if (s.bQuickStart)
        return false; // the sample stays as it is (the menu offers no merge into it)
    const QString other = otherPath.isEmpty()
                              ? dialogs().openFileName(kTitle, QFileInfo(s.stDBPath).absolutePath(),
                                                       QStringLiteral("Thesaro ME Projects (*.tdb);;All Files (*)"))
                              : otherPath;
    if (other.isEmpty())
        return false;
    try {
        db::MergePlan plan;
        {
            WaitCursor wait;
            plan = db::PlanMerge(db::OpenProjectFile(), other);
        }
        if (plan.items.isEmpty()) {
            msgBox(db::MergeReport(QFileInfo(other).fileName(), plan), kTitle, QMessageBox::Information);
            return false;
        }
        frmMerge window(other, plan, MDIForm1::instance());
        if (dialogs().execModal(window) != QDialog::Accepted)
            return false;
        const QSet<QString> chosen = window.chosen();
        db::MergeResult result;
        {
            WaitCursor wait;
            Change change(QStringLiteral("Merge %1").arg(QFileInfo(other).fileName()));
            const jet::Database project = db::OpenProjectFile();
            result = db::ApplyMerge(project, other,
                                    [&chosen](const db::MergeItem& item) { return chosen.contains(item.id()); });
        }
        emit History::instance().rowsRestored(); // the views show the merged project, and its title
        if (MDIForm1* main = MDIForm1::instance())
            main->statusBar1()->setPanelText(1, db::MergeResultText(other, result));
        return true;
    } catch (const db::MergeError& e) {
        msgBox(e.message(), kTitle, QMessageBox::Critical);
    } catch (const jet::JetError& e) {
        StandardErrorReport(e);
    }
    return false;
}

} // namespace app
