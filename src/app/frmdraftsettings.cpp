/*
 * Edits a project's draft layout. ShowDraftSettings reads the DraftSettings from the open project,
 * and the constructor loads each field into a widget. After OK, settings() builds a new
 * DraftSettings from the widgets, which is written back to the same project. Cancel leaves the
 * project untouched. A JetError from opening, reading or writing is reported by
 * StandardErrorReport.
 */
#include "app/frmdraftsettings.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "db/opening.h"
#include "platform/jet/jeterror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

QDoubleSpinBox* measureBox(QWidget* parent, const char* name, double least, double most, double step, double value,
                           const QString& suffix)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(least, most);
    box->setSingleStep(step);
    box->setDecimals(step < 1 ? 2 : 1);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// Line spacings by combo index, in the order the constructor adds Single, 1.5 lines and Double.
const double kSpacings[] = {1, 1.5, 2};

} // namespace

frmDraftSettings::frmDraftSettings(const exporter::DraftSettings& s, QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmDraftSettings"));
    setWindowTitle(QStringLiteral("Draft Settings"));
    cboBodyFont = new QFontComboBox(this);
    cboBodyFont->setObjectName(QStringLiteral("cboBodyFont"));
    cboBodyFont->setEditable(true);
    cboBodyFont->setCurrentText(s.bodyFont); // a font this machine lacks stays the writer's choice
    cboBodyFont->lineEdit()->setAccessibleName(QStringLiteral("Body font"));
    spnBodySize = measureBox(this, "spnBodySize", 6, 36, 0.5, s.bodyPoints, QStringLiteral(" pt"));
    cboLineSpacing = new QComboBox(this);
    cboLineSpacing->setObjectName(QStringLiteral("cboLineSpacing"));
    cboLineSpacing->addItems({QStringLiteral("Single"), QStringLiteral("1.5 lines"), QStringLiteral("Double")});
    // A stored spacing other than exactly 1, 1.5 or 2 matches no item and leaves the combo on its
    // first item, Single, which settings() then returns.
    for (int i = 0; i < 3; ++i) {
        if (s.lineSpacing == kSpacings[i])
            cboLineSpacing->setCurrentIndex(i);
    }
    spnFirstIndent = measureBox(this, "spnFirstIndent", 0, 5, 0.25, s.firstLineIndentCm, QStringLiteral(" cm"));
    cboPageSize = new QComboBox(this);
    cboPageSize->setObjectName(QStringLiteral("cboPageSize"));
    cboPageSize->addItems({QStringLiteral("A4 (21 × 29.7 cm)"), QStringLiteral("Letter (8.5 × 11 in)")});
    // Any page size other than Letter shows as A4.
    cboPageSize->setCurrentIndex(s.page == exporter::PageSize::Letter ? 1 : 0);
    spnMargins = measureBox(this, "spnMargins", 0.5, 6, 0.25, s.marginCm, QStringLiteral(" cm"));
    chkPageNumbers = checkBox(this, "chkPageNumbers", QStringLiteral("Page &numbers in the footer"), s.pageNumbers);
    chkTitlePage = checkBox(this, "chkTitlePage", QStringLiteral("A title &page of its own"), s.titlePage);
    chkContents = checkBox(this, "chkContents", QStringLiteral("Table of &contents"), s.contents);
    chkWorksCitedNewPage =
        checkBox(this, "chkWorksCitedNewPage", QStringLiteral("&Works cited on a new page"), s.worksCitedOnNewPage);
    chkKeepNoteFonts =
        checkBox(this, "chkKeepNoteFonts", QStringLiteral("&Keep the Notes' own fonts and sizes"), s.keepNoteFonts);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Body &font:"), cboBodyFont);
    form->addRow(QStringLiteral("&Size:"), spnBodySize);
    form->addRow(QStringLiteral("&Line spacing:"), cboLineSpacing);
    form->addRow(QStringLiteral("First-line &indent:"), spnFirstIndent);
    form->addRow(QStringLiteral("Pa&ge size:"), cboPageSize);
    form->addRow(QStringLiteral("&Margins:"), spnMargins);
    cmdOK = NamedButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox* box : {chkPageNumbers, chkTitlePage, chkContents, chkWorksCitedNewPage, chkKeepNoteFonts})
        layout->addWidget(box);
    layout->addLayout(ButtonRow({cmdOK, cmdCancel}));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

exporter::DraftSettings frmDraftSettings::settings() const
{
    exporter::DraftSettings s;
    // An empty or blank font name leaves the bodyFont of a default DraftSettings.
    if (const QString font = cboBodyFont->currentText().simplified(); !font.isEmpty())
        s.bodyFont = font;
    s.bodyPoints = spnBodySize->value();
    // std::max turns the -1 index of a combo with no current item into 0, so the array is never
    // indexed before its start.
    s.lineSpacing = kSpacings[std::max(0, cboLineSpacing->currentIndex())];
    s.firstLineIndentCm = spnFirstIndent->value();
    // Index 1 is Letter and anything else is A4, as in the constructor.
    s.page = cboPageSize->currentIndex() == 1 ? exporter::PageSize::Letter : exporter::PageSize::A4;
    s.marginCm = spnMargins->value();
    s.pageNumbers = chkPageNumbers->isChecked();
    s.titlePage = chkTitlePage->isChecked();
    s.contents = chkContents->isChecked();
    s.worksCitedOnNewPage = chkWorksCitedNewPage->isChecked();
    s.keepNoteFonts = chkKeepNoteFonts->isChecked();
    return s;
}

void ShowDraftSettings()
{
    try {
        // The same project handle is kept for the dialog's whole life, so the settings are read
        // from and written to one database.
        const jet::Database project = db::OpenProjectFile();
        frmDraftSettings window(exporter::ReadDraftSettings(project), MDIForm1::instance());
        dialogs().execModal(window);
        // Only an accepted dialog writes, and the settings are written whole.
        if (window.result() == QDialog::Accepted)
            exporter::WriteDraftSettings(project, window.settings());
    } catch (const jet::JetError& e) {
        StandardErrorReport(e);
    }
}

} // namespace app
