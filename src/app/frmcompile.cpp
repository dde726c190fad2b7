/*
 * Runs the compile dialog and the compile itself. styles_ holds every known citation style, and
 * lstStyles shows those that match the typed words. Each list item stores its index into styles_
 * under Qt::UserRole, so chosen() maps the current row back to a style. A style file the writer
 * picks goes to the front of styles_. The chosen style's path and the reference document are saved
 * to program settings only when Compile passes its checks. CompileEssay reads the Headings, runs
 * the dialog, asks where to save, compiles through WriteFromProject with a cancellable progress
 * job, and then shows the written file.
 */
#include "app/frmcompile.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/printessay.h"
#include "app/writtenfile.h"
#include "db/folders.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "export/pandoccitations.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QUrl>

namespace app {

namespace {

// Program-settings keys under which the last style path and reference document are kept between
// runs.
const QString kTitle = QStringLiteral("Compile with Citation Style");
const QString kStyleKey = QStringLiteral("Compile/Style");
const QString kReferenceDocKey = QStringLiteral("Compile/ReferenceDoc");

// Turns a style's citation format into words for the label under the list. numeric and label share
// one wording, and any other value, including empty, gets the general one.
QString formatWords(const QString& format)
{
    if (format == QLatin1String("note"))
        return QStringLiteral("citations in footnotes");
    if (format == QLatin1String("author-date"))
        return QStringLiteral("citations in the text, by author and year");
    if (format == QLatin1String("author"))
        return QStringLiteral("citations in the text, by author");
    if (format == QLatin1String("numeric") || format == QLatin1String("label"))
        return QStringLiteral("citations in the text, by number");
    return QStringLiteral("citations as the style makes them");
}

} // namespace

// styles_ is filled from the installed styles in the initializer, before the constructor body's
// showStyles and chooseStyle index into it.
frmCompile::frmCompile(QWidget* parent, const QStringList& headings)
    : ClosingDialog(parent), styles_(exporter::InstalledStyles())
{
    setObjectName(QStringLiteral("frmCompile"));
    setWindowTitle(kTitle);
    txtFindStyle = new QLineEdit(this);
    txtFindStyle->setObjectName(QStringLiteral("txtFindStyle"));
    txtFindStyle->setPlaceholderText(
        QStringLiteral("Type part of a style's name: Chicago, APA, MLA, Harvard, a journal"));
    txtFindStyle->setClearButtonEnabled(true);
    auto* findLabel = new QLabel(QStringLiteral("Citation &style:"), this);
    findLabel->setBuddy(txtFindStyle);
    lstStyles = new QListWidget(this);
    lstStyles->setObjectName(QStringLiteral("lstStyles"));
    lstStyles->setAccessibleName(QStringLiteral("Citation styles"));
    lstStyles->setUniformItemSizes(true);
    lblStyle = new QLabel(this);
    lblStyle->setObjectName(QStringLiteral("lblStyle"));
    lblStyle->setWordWrap(true);
    cmdStyleFile = NamedButton(this, "cmdStyleFile", QStringLiteral("Style &File..."));
    txtReferenceDoc = new QLineEdit(this);
    txtReferenceDoc->setObjectName(QStringLiteral("txtReferenceDoc"));
    txtReferenceDoc->setPlaceholderText(QStringLiteral("None: the page and fonts of File › Draft Settings"));
    txtReferenceDoc->setClearButtonEnabled(true);
    auto* referenceLabel = new QLabel(QStringLiteral("&Reference document:"), this);
    referenceLabel->setBuddy(txtReferenceDoc);
    cmdReferenceDoc = NamedButton(this, "cmdReferenceDoc", QStringLiteral("&Browse..."));
    lstHeadings = new QListWidget(this);
    lstHeadings->setObjectName(QStringLiteral("lstHeadings"));
    lstHeadings->setAccessibleName(QStringLiteral("Headings to compile"));
    lstHeadings->setUniformItemSizes(true);
    // Every Heading starts checked; options() treats all checked as no restriction.
    for (const QString& heading : headings) {
        auto* item = new QListWidgetItem(heading, lstHeadings);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto* headingsLabel = new QLabel(QStringLiteral("&Headings to compile:"), this);
    headingsLabel->setBuddy(lstHeadings);
    cmdCompile = NamedButton(this, "cmdCompile", QStringLiteral("&Compile..."));
    cmdCompile->setDefault(true);
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(findLabel, 0, 0, 1, 3);
    layout->addWidget(txtFindStyle, 1, 0, 1, 2);
    layout->addWidget(cmdStyleFile, 1, 2);
    layout->addWidget(lstStyles, 2, 0, 1, 3);
    layout->addWidget(lblStyle, 3, 0, 1, 3);
    layout->addWidget(referenceLabel, 4, 0, 1, 3);
    layout->addWidget(txtReferenceDoc, 5, 0, 1, 2);
    layout->addWidget(cmdReferenceDoc, 5, 2);
    layout->addWidget(headingsLabel, 6, 0, 1, 3);
    layout->addWidget(lstHeadings, 7, 0, 1, 3);
    layout->addWidget(cmdCompile, 8, 1);
    layout->addWidget(cmdCancel, 8, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 3); // the styles, many; the Headings, a handful mostly
    layout->setRowStretch(7, 1);
    resize(620, 560);

    connect(txtFindStyle, &QLineEdit::textChanged, this, &frmCompile::showStyles);
    // The label follows the current row, and a null style (an empty list) clears it.
    connect(lstStyles, &QListWidget::currentRowChanged, this, [this] {
        const exporter::CslStyle* s = chosen();
        lblStyle->setText(s ? QStringLiteral("%1: %2.").arg(s->title, formatWords(s->format)) : QString());
    });
    // Activating a style runs the same checks and close as the Compile button.
    connect(lstStyles, &QListWidget::itemActivated, this, &frmCompile::cmdCompile_Click);
    connect(cmdStyleFile, &QPushButton::clicked, this, &frmCompile::cmdStyleFile_Click);
    connect(cmdReferenceDoc, &QPushButton::clicked, this, &frmCompile::cmdReferenceDoc_Click);
    connect(cmdCompile, &QPushButton::clicked, this, &frmCompile::cmdCompile_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Typing narrows the list; the arrows move in it without leaving the box.
    txtFindStyle->installEventFilter(this);

    const auto settings = db::programSettings();
    const QString reference = settings->value(kReferenceDocKey).toString();
    if (QFileInfo(reference).isFile()) // one moved or deleted since is forgotten
        txtReferenceDoc->setText(reference);
    // The list is filled with every style first, so that chooseStyle can look for the saved path.
    // Failing that, a Chicago notes style is looked for by the end of its path. If neither is
    // found, showStyles has already selected row 0 when there is one.
    showStyles({});
    if (!chooseStyle(settings->value(kStyleKey).toString()))
        chooseStyle(QStringLiteral("/chicago-note-bibliography.csl"));
    txtFindStyle->setFocus();
}

// Refills the list with the styles whose title or name contains every typed word,
// case-insensitively and in any order. For example, "apa 7" shows a style titled "American
// Psychological Association 7th edition" with name "apa": "apa" is found in the name and "7" in
// the title.
void frmCompile::showStyles(const QString& text)
{
    // The current style's path is remembered before clearing so the same style stays selected if
    // it is still shown; otherwise the first row is selected.
    const exporter::CslStyle* before = chosen();
    const QString keep = before ? before->path : QString();
    lstStyles->clear();
    // No words, from empty or blank text, make all_of true for every style, so every style is
    // shown.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < styles_.size(); ++i) {
        const exporter::CslStyle& s = styles_[i];
        const bool shown = std::all_of(words.begin(), words.end(), [&s](const QString& w) {
            return s.title.contains(w, Qt::CaseInsensitive) || s.name.contains(w, Qt::CaseInsensitive);
        });
        if (!shown)
            continue;
        auto* item = new QListWidgetItem(s.title, lstStyles);
        // The index into styles_ is stored, not the row, because rows shift as the filter changes.
        item->setData(Qt::UserRole, int(i));
        item->setToolTip(QDir::toNativeSeparators(s.path));
        if (s.path == keep)
            lstStyles->setCurrentItem(item);
    }
    if (!lstStyles->currentItem() && lstStyles->count() > 0)
        lstStyles->setCurrentRow(0);
}

// Selects the style whose file's path ends so, when it is shown; false when none is.
bool frmCompile::chooseStyle(const QString& path)
{
    // endsWith of an empty string is true for every path, so an empty path is refused before the
    // loop.
    if (path.isEmpty())
        return false;
    for (int row = 0; row < lstStyles->count(); ++row) {
        // Matching by ending lets a short saved path such as "/chicago-note-bibliography.csl" find
        // the installed file wherever it lies.
        if (styles_[lstStyles->item(row)->data(Qt::UserRole).toInt()].path.endsWith(path)) {
            lstStyles->setCurrentRow(row);
            lstStyles->scrollToItem(lstStyles->currentItem(), QAbstractItemView::PositionAtCenter);
            return true;
        }
    }
    // A path not in the list is read as a file only when it is absolute and exists. Prepending
    // shifts every stored index, so the list is rebuilt right after with the filter cleared; row 0
    // is then the new style.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
        return false;
    try {
        styles_.prepend(exporter::ReadStyleFile(path));
    } catch (const exporter::CslStyleError&) {
        return false; // a remembered file that is no longer a style is forgotten
    }
    txtFindStyle->clear();
    showStyles({});
    lstStyles->setCurrentRow(0);
    return true;
}

// Null when the list is empty or no row is current.
const exporter::CslStyle* frmCompile::chosen() const
{
    const QListWidgetItem* item = lstStyles->currentItem();
    return item ? &styles_[item->data(Qt::UserRole).toInt()] : nullptr;
}

// A picked file replaces any style with the same path and then goes first. ReadStyleFile throws
// before anything is erased, so an unreadable file shows its error and leaves styles_ as it was.
void frmCompile::cmdStyleFile_Click()
{
    const QString path = dialogs().openFileName(QStringLiteral("Citation Style File"), db::userFolder(),
                                                QStringLiteral("Citation Style (*.csl)"));
    if (path.isEmpty())
        return;
    try {
        const exporter::CslStyle style = exporter::ReadStyleFile(path);
        // The erase-remove before prepend keeps one entry per path. The rebuild below is needed
        // because every index shifted.
        styles_.erase(std::remove_if(styles_.begin(), styles_.end(),
                                     [&](const exporter::CslStyle& s) { return s.path == style.path; }),
                      styles_.end());
        styles_.prepend(style);
    } catch (const exporter::CslStyleError& e) {
        msgBox(QString::fromStdString(e.what()), kTitle, QMessageBox::Critical);
        return;
    }
    txtFindStyle->clear();
    showStyles({});
    lstStyles->setCurrentRow(0);
}

void frmCompile::cmdReferenceDoc_Click()
{
    // Browsing starts in the current document's folder, or in the user folder when the box is
    // empty.
    const QString path = dialogs().openFileName(
        QStringLiteral("Reference Document"),
        txtReferenceDoc->text().isEmpty() ? db::userFolder() : QFileInfo(txtReferenceDoc->text()).path(),
        QStringLiteral("Word or OpenDocument Text (*.docx *.odt)"));
    if (!path.isEmpty())
        txtReferenceDoc->setText(path);
}

// Collects the checked Headings and clears the list when all are checked; for example, 3 of 3
// checked gives an empty list, and 2 of 3 gives those two. With no style chosen, a default
// CslStyle is returned.
exporter::CompileOptions frmCompile::options() const
{
    const exporter::CslStyle* s = chosen();
    QStringList only;
    for (int row = 0; row < lstHeadings->count(); ++row) {
        if (lstHeadings->item(row)->checkState() == Qt::Checked)
            only << lstHeadings->item(row)->text();
    }
    if (only.size() == lstHeadings->count())
        only.clear();
    return {s ? *s : exporter::CslStyle{}, txtReferenceDoc->text().trimmed(), only};
}

void frmCompile::cmdCompile_Click()
{
    // Refuses to compile without a style, with a hint that depends on whether any style is known
    // at all.
    if (!chosen()) {
        msgBox(styles_.isEmpty()
                   ? QStringLiteral("No citation style is installed. Install citation-style-language-styles "
                                    "(sudo apt install citation-style-language-styles) or choose a style file.")
                   : QStringLiteral("Choose a citation style."),
               kTitle, QMessageBox::Information);
        return;
    }
    // An empty Headings list passes; otherwise at least one Heading must be checked.
    bool anyHeading = lstHeadings->count() == 0;
    for (int row = 0; row < lstHeadings->count(); ++row)
        anyHeading = anyHeading || lstHeadings->item(row)->checkState() == Qt::Checked;
    if (!anyHeading) {
        msgBox(QStringLiteral("Check at least one Heading to compile."), kTitle, QMessageBox::Information);
        return;
    }
    const QString reference = txtReferenceDoc->text().trimmed();
    // A typed reference path must name an existing file; an empty box means none.
    if (!reference.isEmpty() && !QFileInfo(reference).isFile()) {
        msgBox(QStringLiteral("The reference document %1 does not exist.").arg(QDir::toNativeSeparators(reference)),
               kTitle, QMessageBox::Information);
        return;
    }
    // Settings are saved only after every check has passed, just before accept.
    const auto settings = db::programSettings();
    settings->setValue(kStyleKey, chosen()->path);
    settings->setValue(kReferenceDocKey, reference);
    accept();
}

// Up, Down, PageUp and PageDown in the search box are sent to the style list and consumed, so the
// selection moves while focus stays in the box. Every other key goes on as usual.
bool frmCompile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFindStyle && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(lstStyles, event);
            return true;
        }
    }
    return ClosingDialog::eventFilter(watched, event);
}

void CompileEssay()
{
    // The Headings are read before the dialog opens; on a JetError it is reported and no dialog is
    // shown.
    QStringList headings;
    try {
        headings = db::HeadingList(db::OpenProjectFile());
    } catch (const jet::JetError& e) {
        StandardErrorReport(e);
        return;
    }
    frmCompile dialog(MDIForm1::instance(), headings);
    if (dialogs().execModal(dialog) != QDialog::Accepted)
        return;
    const exporter::CompileOptions options = dialog.options();
    db::ProgramState& s = db::programState();
    QString name = s.stDBTitle;
    name.replace(QLatin1Char('/'), QLatin1Char('-')); // a title is not a path
    const QStringList filters = exporter::CompileFilters();
    // The save dialog updates filter to the one the writer used; it starts at the first.
    QString filter = filters.front();
    QString path = dialogs().saveFileName(kTitle, db::userFolder() + QLatin1Char('/') + name + QStringLiteral(".docx"),
                                          filters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return;
    // For example, the filter "Word Document (*.docx)" and the path "essay" give ".docx)" after
    // the '*', ".docx)" as the first space-separated part, and ".docx" without the ')', so the
    // path becomes "essay.docx".
    if (QFileInfo(path).suffix().isEmpty()) // the filter's first ending: "Word Document (*.docx)"
        path +=
            filter.mid(filter.indexOf(QLatin1Char('*')) + 1).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(')'));
    // The citations the compile did not know, filled inside the callback and warned about after it
    // returns.
    QStringList unknown;
    // On a CompileError the lambda shows the message and returns false, so compiled is false and
    // nothing more is done. job lives only inside the lambda, for the length of the compile.
    const bool compiled = WriteFromProject(path, [&](const jet::Database& project) {
        JobProgress job(QStringLiteral("Compiling the essay"), QStringLiteral("Notes"), JobProgress::Cancellable);
        try {
            unknown = exporter::Compile(project, s.stDBTitle, options, path, job.callback());
        } catch (const exporter::CompileError& e) {
            msgBox(QString::fromStdString(e.what()), kTitle, QMessageBox::Critical);
            return false;
        }
        return true;
    });
    if (!compiled)
        return;
    if (!unknown.isEmpty())
        msgBox(exporter::UnknownCitationsWarning(unknown), kTitle, QMessageBox::Warning);
    // The written file is shown with the style's title appended to the caption.
    ShowWrittenFile(path, QStringLiteral("Compiled to"), QStringLiteral(" (%1)").arg(options.style.title));
}

} // namespace app
