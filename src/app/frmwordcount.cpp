/*
 * Shows the open project's word counts and lets the writer set a word target with an optional
 * date. ShowWordCount reads the counts and the stored target under a wait cursor, then shows them
 * in a modal frmWordCount. Only when the dialog is accepted does it write back the target that
 * target() reads from the controls, and then refresh the essay's word display. A database error
 * from reading or writing is reported, and nothing more is done.
 */
#include "app/frmwordcount.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/waitcursor.h"
#include "app/wordcountpanel.h"
#include "db/opening.h"
#include "platform/jet/jeterror.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QTableWidget>

namespace app {

frmWordCount::frmWordCount(const db::WordCount& count, const std::optional<db::WordTarget>& target, QWidget* parent)
    : controls::ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmWordCount"));
    setWindowTitle(QStringLiteral("Word Count"));
    // The default locale formats every count with its group separators, for example 12345 as
    // 12,345 in an English locale.
    const QLocale locale;
    lblEssay = new QLabel(QStringLiteral("Essay: %1 words (%2 with the footnote Notes)\nNotes: %3 words")
                              .arg(locale.toString(count.essay), locale.toString(count.essayWithFootnotes()),
                                   locale.toString(count.notes)),
                          this);
    lblEssay->setObjectName(QStringLiteral("lblEssay"));
    // There is one table row per Heading, in the order count.headings gives them, and no cell can
    // be edited.
    lstHeadings = new QTableWidget(int(count.headings.size()), 3, this);
    lstHeadings->setObjectName(QStringLiteral("lstHeadings"));
    lstHeadings->setHorizontalHeaderLabels(
        {QStringLiteral("Heading"), QStringLiteral("Words"), QStringLiteral("Footnote words")});
    lstHeadings->setAccessibleName(QStringLiteral("Words by Heading"));
    lstHeadings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstHeadings->verticalHeader()->hide();
    lstHeadings->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int row = 0; row < count.headings.size(); ++row) {
        const db::HeadingWords& h = count.headings[row];
        lstHeadings->setItem(row, 0, new QTableWidgetItem(h.heading));
        // Column 1 takes the Heading's words and column 2 its footnote words, both right-aligned
        // as numbers.
        for (const auto& [column, n] : {std::pair{1, h.words}, std::pair{2, h.footnoteWords}}) {
            auto* cell = new QTableWidgetItem(locale.toString(n));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lstHeadings->setItem(row, column, cell);
        }
    }
    auto* targetLabel = new QLabel(QStringLiteral("&Target (words, 0 for none):"), this);
    spnTarget = new QSpinBox(this);
    spnTarget->setObjectName(QStringLiteral("spnTarget"));
    // The box allows up to 10,000,000 words and shows thousands separators.
    spnTarget->setRange(0, 10'000'000);
    spnTarget->setGroupSeparatorShown(true);
    targetLabel->setBuddy(spnTarget);
    chkTargetDate = new QCheckBox(QStringLiteral("&By"), this);
    chkTargetDate->setObjectName(QStringLiteral("chkTargetDate"));
    // With no stored date, the date box offers one month from today.
    dtTarget = new QDateEdit(QDate::currentDate().addMonths(1), this);
    dtTarget->setObjectName(QStringLiteral("dtTarget"));
    dtTarget->setCalendarPopup(true);
    dtTarget->setAccessibleName(QStringLiteral("Target date"));
    if (target) {
        // A stored target above the box's maximum is clamped: 12,000,000 shows as 10,000,000 and
        // is written back as that on OK.
        spnTarget->setValue(int(std::min<qint64>(target->words, spnTarget->maximum())));
        // A target whose date is invalid has no deadline, so By stays unchecked and the default
        // date is kept.
        chkTargetDate->setChecked(target->by.isValid());
        if (target->by.isValid())
            dtTarget->setDate(target->by);
    }
    dtTarget->setEnabled(chkTargetDate->isChecked());
    // The date box is enabled exactly while By is checked, both at the start and after every
    // toggle.
    connect(chkTargetDate, &QCheckBox::toggled, dtTarget, &QWidget::setEnabled);
    cmdOK = NamedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("Cancel"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblEssay, 0, 0, 1, 4);
    layout->addWidget(lstHeadings, 1, 0, 1, 4);
    layout->addWidget(targetLabel, 2, 0);
    layout->addWidget(spnTarget, 2, 1);
    layout->addWidget(chkTargetDate, 2, 2);
    layout->addWidget(dtTarget, 2, 3);
    layout->addWidget(cmdOK, 3, 2);
    layout->addWidget(cmdCancel, 3, 3);
    resize(520, 420);
    spnTarget->setFocus();
}

std::optional<db::WordTarget> frmWordCount::target() const
{
    // A value of 0 reads as no target at all, whatever the date controls hold.
    if (spnTarget->value() <= 0)
        return std::nullopt;
    // With By unchecked the date is a null QDate, the same form in which a target without a date
    // arrives.
    return db::WordTarget{spnTarget->value(), chkTargetDate->isChecked() ? dtTarget->date() : QDate()};
}

void ShowWordCount()
{
    try {
        db::WordCount count;
        std::optional<db::WordTarget> target;
        {
            // The project is opened only inside this block, so the database handle and the wait
            // cursor are released before the modal dialog waits on the writer.
            WaitCursor wait;
            const jet::Database project = db::OpenProjectFile();
            count = db::CountProjectWords(project);
            target = db::ReadWordTarget(project);
        }
        frmWordCount window(count, target, MDIForm1::instance());
        // Cancel or closing the window writes nothing.
        if (dialogs().execModal(window) != QDialog::Accepted)
            return;
        // The project is opened again for the write; a spin value of 0 is written as an empty
        // optional.
        db::WriteWordTarget(db::OpenProjectFile(), window.target());
        RefreshEssayWords();
    } catch (const jet::JetError& e) {
        // This catch covers the reads, the dialog and the write, so an error in any of them ends
        // with this report.
        StandardErrorReport(e);
    }
}

} // namespace app
