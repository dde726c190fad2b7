#include "biblio/frmbibliography.h"

#include "app/dialogs.h"
#include "app/editpanel.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/referencefollower.h"
#include "app/waitcursor.h"
#include "app/writtenfile.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/referencefile.h"
#include "db/sources.h"
#include "platform/controls/datacontrol.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/desktop.h"
#include "sources/bibliofile.h"
#include "sources/sourcefiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>

namespace biblio {

namespace {

frmBibliography* theBibliography = nullptr;

// Keeps only the characters a field takes, however they come (typed or pasted).
class OnlyCharacters : public QValidator {
public:
    OnlyCharacters(QString allowed, QObject* parent) : QValidator(parent), allowed_(std::move(allowed)) {}
    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (!allowed_.contains(input[i])) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return Acceptable;
    }

private:
    QString allowed_;
};

const QString kDigits = QStringLiteral("0123456789");

} // namespace

frmBibliography* frmBibliography::instance() { return theBibliography; }

frmBibliography::frmBibliography(QWidget* parent) : QWidget(parent)
{
    theBibliography = this;
    setObjectName(QStringLiteral("frmBibliography"));
    setWindowTitle(QStringLiteral(" Thesaro ME Bibliography"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* menu = new QMenuBar(this);
    QAction* close = menu->addAction(QStringLiteral("&Close     Alt+F4"));
    close->setObjectName(QStringLiteral("mnuClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* sourcesMenu = menu->addMenu(QStringLiteral("&Bibliography"));
    sourcesMenu->setObjectName(QStringLiteral("mnuBibliography"));
    mnuFollowReferenceFile = sourcesMenu->addAction(QStringLiteral("&Follow a Reference File..."));
    mnuFollowReferenceFile->setObjectName(QStringLiteral("mnuFollowReferenceFile"));
    mnuStopFollowing = sourcesMenu->addAction(QStringLiteral("&Stop Following the Reference File"));
    mnuStopFollowing->setObjectName(QStringLiteral("mnuStopFollowing"));
    connect(mnuFollowReferenceFile, &QAction::triggered, this, &frmBibliography::mnuFollowReferenceFile_Click);
    connect(mnuStopFollowing, &QAction::triggered, this, [this] {
        if (app::ReferenceFollower* follower = app::ReferenceFollower::current())
            follower->stopFollowing();
    });

    DataBiblio = new controls::DataControl(this);
    DataBiblio->setObjectName(QStringLiteral("DataBiblio"));
    DataBiblio->setOpener(db::OpenProjectFile);
    DataBiblio->setRecordSource(db::AllSources());
    DataBiblio->setCaption(QStringLiteral("  Bibliography"));
    DataBiblio->setToolTip(
        QStringLiteral("Use the Bibliography Data Control to move from record to record in your bibliography"));

    auto* form = new QFormLayout;
    // Each field is bound to its column of the source's row: a change begins an edit,
    // which the navigation bar writes before it moves, and closing asks about.
    const auto field = [this, form](const char* name, const char* column, const QString& caption) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        DataBiblio->bind(edit, QString::fromLatin1(column));
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    txtSourceShortName = field("txtSourceShortName", "SourceShortName", QStringLiteral("Short &Name"));
    auto* required = qobject_cast<QLabel*>(form->labelForField(txtSourceShortName));
    required->setToolTip(QStringLiteral("Fields with a bold caption are required fields"));
    QFont bold = required->font();
    bold.setBold(true);
    required->setFont(bold);
    DBComboSourceType = new QComboBox(this);
    DBComboSourceType->setObjectName(QStringLiteral("DBComboSourceType"));
    auto* typeLabel = new QLabel(QStringLiteral("T&ype"), this);
    typeLabel->setBuddy(DBComboSourceType);
    form->addRow(typeLabel, DBComboSourceType);
    txtAuthor = field("txtAuthor", "Author", QStringLiteral("A&uthor"));
    txtEditor = field("txtEditor", "Editor", QStringLiteral("&Editor"));
    txtCompiler = field("txtCompiler", "Compiler", QStringLiteral("Co&mpiler"));
    txtTranslator = field("txtTranslator", "Translator", QStringLiteral("T&ranslator"));
    txtArticleTitle = field("txtArticleTitle", "ArticleTitle", QStringLiteral("Article &Title"));
    txtSourceTitle = field("txtSourceTitle", "SourceTitle", QStringLiteral("So&urceTitle"));
    txtVolumes = field("txtVolumes", "Volumes", QStringLiteral("&Volumes"));
    txtPlacePublished = field("txtPlacePublished", "PlacePublished", QStringLiteral("&City of  Publication"));
    txtPublisher = field("txtPublisher", "Publisher", QStringLiteral("&Publisher"));
    txtYearPublished = field("txtYearPublished", "YearPublished", QStringLiteral("&Year Published"));
    txtISBN = field("txtISBN", "ISBN", QStringLiteral("Dewey No / &ISBN"));
    txtYearPublished->setValidator(new OnlyCharacters(kDigits, txtYearPublished));
    txtISBN->setValidator(new OnlyCharacters(kDigits + QLatin1Char('-'), txtISBN));
    for (QLineEdit* e : {txtSourceShortName, txtYearPublished, txtISBN})
        e->installEventFilter(this);

    cmdAdd = app::NamedButton(this, "cmdAdd", QStringLiteral("&Add"));
    cmdSave = app::NamedButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdCancel = app::NamedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdDelete = app::NamedButton(this, "cmdDelete", QStringLiteral("&Delete"));
    cmdBiblioFile = app::NamedButton(this, "cmdBiblioFile", QStringLiteral("Create Biblio &File"));
    cmdBiblioFile->setToolTip(QStringLiteral("Creates a text file of your bibliography and opens the file for editing "
                                             "using your default text editor."));
    cmdImportSources = app::NamedButton(this, "cmdImportSources", QStringLiteral("Imp&ort Sources..."));
    cmdImportSources->setToolTip(
        QStringLiteral("Adds the sources of a BibTeX, RIS or CSL JSON file from your reference manager."));
    cmdExportSources = app::NamedButton(this, "cmdExportSources", QStringLiteral("E&xport Sources..."));
    cmdExportSources->setToolTip(QStringLiteral("Writes the project's sources to a BibTeX, RIS or CSL JSON file."));
    connect(cmdImportSources, &QPushButton::clicked, this, &frmBibliography::cmdImportSources_Click);
    connect(cmdExportSources, &QPushButton::clicked, this, &frmBibliography::cmdExportSources_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBibliography::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBibliography::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBibliography::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBibliography::cmdDelete_Click);
    connect(cmdBiblioFile, &QPushButton::clicked, this, &frmBibliography::cmdBiblioFile_Click);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdSave, cmdCancel, cmdDelete, cmdBiblioFile})
        buttons->addWidget(b);
    auto* files = new QHBoxLayout;
    files->addStretch(1);
    files->addWidget(cmdImportSources);
    files->addWidget(cmdExportSources);

    lblReferenceFile = new QLabel(this);
    lblReferenceFile->setObjectName(QStringLiteral("lblReferenceFile"));
    lblReferenceFile->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(form);
    layout->addWidget(lblReferenceFile);
    layout->addLayout(buttons);
    layout->addLayout(files);
    auto* finding = new QHBoxLayout;
    auto* findLabel = new QLabel(QStringLiteral("&Go to a source:"), this);
    txtFindSource = new QLineEdit(this);
    txtFindSource->setObjectName(QStringLiteral("txtFindSource"));
    txtFindSource->setPlaceholderText(QStringLiteral("short name, author or title"));
    findLabel->setBuddy(txtFindSource);
    lblPosition = new QLabel(this);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    finding->addWidget(findLabel);
    finding->addWidget(txtFindSource, 1);
    finding->addWidget(lblPosition);
    layout->addLayout(finding);
    layout->addWidget(DataBiblio);
    layout->addStretch(1);
    connect(txtFindSource, &QLineEdit::returnPressed, this, [this] {
        if (!findSource(txtFindSource->text()))
            lblPosition->setText(QStringLiteral("No source holds \"%1\".").arg(txtFindSource->text()));
    });
    connect(DataBiblio, &controls::DataControl::repositioned, this, &frmBibliography::showPosition);
    // Tab goes through the form and its buttons before the record buttons below them.
    QWidget* before = cmdExportSources;
    for (QWidget* w : DataBiblio->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            setTabOrder(before, w);
            before = w;
        }
    }

    DataBiblio->bind(DBComboSourceType, QStringLiteral("SourceType"));
    DataBiblio->setRowCheck([this] { return hasShortName(); });
    DataBiblio->setErrorHandler([](const jet::JetError& e) { app::StandardErrorReport(e); });
    connect(DataBiblio, &controls::DataControl::editingChanged, this,
            [this](bool editing) { editing ? ButtonEditAddMode() : ButtonNavigateMode(); });
    connect(DataBiblio, &controls::DataControl::repositioned, this, &frmBibliography::showReferenceFile);
    // Sources changed by the reference file, or taken back by Undo, are shown at once,
    // unless one is being edited: the edit is the writer's to save. The source shown stays
    // shown while it is there.
    const auto showAgain = [this] {
        if (!DataBiblio->editing()) {
            const QString shown = DataBiblio->hasCurrentRow()
                                      ? DataBiblio->field(QStringLiteral("SourceShortName")).toString()
                                      : QString();
            DataBiblio->refresh();
            for (int i = 1; i < DataBiblio->recordCount() && DataBiblio->hasCurrentRow()
                            && DataBiblio->field(QStringLiteral("SourceShortName")).toString() != shown;
                 ++i)
                DataBiblio->moveNext();
            if (!DataBiblio->hasCurrentRow()
                || DataBiblio->field(QStringLiteral("SourceShortName")).toString() != shown)
                DataBiblio->moveFirst();
        }
        showReferenceFile();
    };
    if (app::ReferenceFollower* follower = app::ReferenceFollower::current())
        connect(follower, &app::ReferenceFollower::sourcesChanged, this, showAgain);
    connect(&app::History::instance(), &app::History::rowsRestored, this, showAgain);

    try {
        const jet::Database project = db::OpenProjectFile();
        DBComboSourceType->addItems(db::SourceTypeList(project));
        DataBiblio->refresh();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    ButtonNavigateMode();
    showReferenceFile();
    adjustSize();
    txtSourceShortName->setFocus();
}

frmBibliography::~frmBibliography()
{
    if (theBibliography == this)
        theBibliography = nullptr;
}

void frmBibliography::showBibliography()
{
    app::MDIForm1* main = app::MDIForm1::instance();
    if (!main)
        return;
    if (theBibliography) {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(theBibliography->parentWidget()));
        return;
    }
    // The sources belong to the project: the frame closes the window before the project's view.
    auto* window = new frmBibliography;
    main->showReadable(main->addChildWindow(window));
}

void frmBibliography::showPosition()
{
    lblPosition->setText(DataBiblio->hasCurrentRow() ? QStringLiteral("Source %1 of %2")
                                                           .arg(QString::number(DataBiblio->position()),
                                                                QString::number(DataBiblio->recordCount()))
                                                     : QString());
}

bool frmBibliography::findSource(const QString& text)
{
    if (text.isEmpty() || !DataBiblio->hasCurrentRow() || !DataBiblio->savePending())
        return false;
    const auto holds = [this, &text] {
        for (const char* field : {"SourceShortName", "Author", "SourceTitle"}) {
            if (DataBiblio->field(QString::fromLatin1(field)).toString().contains(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    const int was = DataBiblio->position();
    DataBiblio->moveFirst();
    for (int i = 0; i < DataBiblio->recordCount(); ++i, DataBiblio->moveNext()) {
        if (holds())
            return true;
    }
    DataBiblio->moveFirst();
    for (int i = 1; i < was; ++i)
        DataBiblio->moveNext();
    return false;
}

bool frmBibliography::hasShortName()
{
    if (!txtSourceShortName->text().isEmpty())
        return true;
    app::msgBox(QStringLiteral("You have not entered a Short Name."), app::kAppTitle);
    txtSourceShortName->setFocus();
    return false;
}

namespace {
const QString kSourceFilter = QStringLiteral("BibTeX (*.bib);;RIS (*.ris);;CSL JSON (*.json)");
const QString kAnySourceFilter = QStringLiteral("Sources (*.bib *.ris *.json);;") + kSourceFilter;
} // namespace

void frmBibliography::cmdImportSources_Click()
{
    if (cmdSave->isEnabled())
        return; // a source is being edited
    const QString path =
        app::dialogs().openFileName(QStringLiteral("Import Sources"), db::userFolder(), kAnySourceFilter);
    if (path.isEmpty())
        return;
    const std::optional<sources::SourceFormat> format = sources::SourceFormatOf(path);
    if (!format) {
        app::msgBox(QStringLiteral("Choose a BibTeX (.bib), RIS (.ris) or CSL JSON (.json) file."), app::kAppTitle,
                    QMessageBox::Warning);
        return;
    }
    try {
        sources::SourceImport imported;
        {
            app::WaitCursor wait;
            app::JobProgress job(QStringLiteral("Importing sources"), QStringLiteral("sources"),
                                 app::JobProgress::Cancellable);
            imported = sources::ImportSources(DataBiblio->database(), path, *format, job.callback());
        }
        DataBiblio->refresh();
        app::msgBox(QStringLiteral("%1 source(s) added, %2 of them under a new short name.")
                        .arg(imported.added)
                        .arg(imported.renamed),
                    app::kAppTitle, QMessageBox::Information);
    } catch (const app::JobCancelled&) {
        app::msgBox(QStringLiteral("Import cancelled: no sources were added."), app::kAppTitle,
                    QMessageBox::Information);
    } catch (const sources::SourceFileError& e) {
        app::msgBox(QString::fromStdString(e.what()), app::kAppTitle, QMessageBox::Warning);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

void frmBibliography::cmdExportSources_Click()
{
    QString filter = QStringLiteral("BibTeX (*.bib)");
    QString path = app::dialogs().saveFileName(QStringLiteral("Export Sources"),
                                               db::userFolder() + QLatin1Char('/') + db::programState().stDBTitle
                                                   + QStringLiteral(".bib"),
                                               kSourceFilter, &filter);
    if (path.isEmpty())
        return;
    if (!sources::SourceFormatOf(path))
        path += filter.startsWith(QLatin1String("RIS"))   ? QStringLiteral(".ris")
                : filter.startsWith(QLatin1String("CSL")) ? QStringLiteral(".json")
                                                          : QStringLiteral(".bib");
    try {
        app::WaitCursor wait;
        sources::ExportSources(DataBiblio->database(), path, *sources::SourceFormatOf(path));
    } catch (const sources::SourceFileError& e) {
        app::msgBox(QString::fromStdString(e.what()), app::kAppTitle, QMessageBox::Warning);
    }
}

void frmBibliography::mnuFollowReferenceFile_Click()
{
    app::ReferenceFollower* follower = app::ReferenceFollower::current();
    if (!follower || cmdSave->isEnabled())
        return; // no project's view, or a source is being edited
    const std::optional<QString> followed = follower->followedFile();
    const QString path = app::dialogs().openFileName(QStringLiteral("Follow a Reference File"),
                                                     followed ? QFileInfo(*followed).absolutePath() : db::userFolder(),
                                                     kAnySourceFilter);
    if (!path.isEmpty())
        follower->follow(path);
}

// Which file the sources follow, and whether the source shown has left it.
void frmBibliography::showReferenceFile()
{
    app::ReferenceFollower* follower = app::ReferenceFollower::current();
    const std::optional<QString> followed = follower ? follower->followedFile() : std::nullopt;
    mnuStopFollowing->setEnabled(followed.has_value());
    if (!followed) {
        lblReferenceFile->clear();
        return;
    }
    QString text = QStringLiteral("The sources follow %1.").arg(QDir::toNativeSeparators(*followed));
    try {
        const QStringList gone = db::SourcesNoLongerInFile(DataBiblio->database());
        if (gone.contains(txtSourceShortName->text(), Qt::CaseInsensitive))
            text += QStringLiteral(" This source is no longer in it; it is kept, as Notes cite it.");
    } catch (const jet::JetError&) {
        // the label only informs; the window reports the project's errors itself
    }
    lblReferenceFile->setText(text);
}

void frmBibliography::ButtonEditAddMode()
{
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdAdd->setEnabled(false);
    cmdDelete->setEnabled(false);
}

void frmBibliography::ButtonNavigateMode()
{
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(true);
}

void frmBibliography::cmdAdd_Click()
{
    ButtonEditAddMode();
    try {
        DataBiblio->addNew(); // empties the fields
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
}

void frmBibliography::cmdSave_Click()
{
    // A row the project refuses (a short name that exists, say) stays as typed, to be put right.
    if (!DataBiblio->editing() || DataBiblio->savePending())
        ButtonNavigateMode();
}

void frmBibliography::cmdCancel_Click()
{
    DataBiblio->cancelUpdate();
    ButtonNavigateMode();
}

void frmBibliography::cmdDelete_Click()
{
    if (!DataBiblio->hasCurrentRow())
        return;
    if (app::msgBox(QStringLiteral("Are you sure?"), app::kAppTitle, QMessageBox::Warning,
                    QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        DataBiblio->deleteCurrent();
        DataBiblio->moveNext();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    if (DataBiblio->recordset().eof() && DataBiblio->recordCount() > 0)
        DataBiblio->moveLast();
    else if (DataBiblio->recordCount() == 0)
        DataBiblio->cancelUpdate(); // shows the empty form
}

void frmBibliography::cmdBiblioFile_Click()
{
    const db::ProgramState& s = db::programState();
    const std::optional<QString> name = app::dialogs().inputBox(
        QStringLiteral(
            "Enter a file name for your bibliography - do not add an extension. Your project will be saved in "
            "the Thesaro ME folder as a text file with the extension .txt.  You can then open the file in any "
            "Windows text editor or wordprocessor.  By clicking OK you will overwrite any file in the Thesaro "
            "ME folder with same name."),
        app::kAppTitle, s.stDBTitle + QStringLiteral("_Biblio"));
    if (!name || name->isEmpty()) {
        app::msgBox(QStringLiteral("You have not entered a file name."), app::kAppTitle, QMessageBox::Warning);
        return;
    }
    const QString path = sources::BiblioFilePath(db::userFolder(), *name);
    try {
        app::WaitCursor wait;
        sources::WriteBiblioFile(DataBiblio->database(), s.stDBTitle, path);
    } catch (const std::exception&) {
        app::msgBox(QStringLiteral("Printer Error"), app::kAppTitle, QMessageBox::Critical);
        return;
    }
    app::ShowWrittenFile(path);
}

bool frmBibliography::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Typing a short name over an empty form starts a new source.
        if (watched == txtSourceShortName && txtSourceShortName->text().isEmpty() && cmdAdd->isEnabled()
            && !key->text().isEmpty() && key->text()[0].isPrint())
            cmdAdd_Click();
        // The number fields take digits (and the ISBN "-") only: Backspace is dropped too.
        if ((watched == txtYearPublished || watched == txtISBN) && key->key() == Qt::Key_Backspace)
            return true;
    }
    // A new source is not left without its short name: by the keys or the mouse within the
    // window. A box coming up (Save's own "You have not entered a Short Name.") or another
    // window taking the focus is no leaving.
    const auto leftInWindow = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
               && !QApplication::activeModalWidget();
    };
    if (watched == txtSourceShortName && event->type() == QEvent::FocusOut && cmdSave->isEnabled()
        && txtSourceShortName->text().isEmpty() && QApplication::focusWidget() != cmdCancel && leftInWindow()) {
        app::msgBox(QStringLiteral("You must enter a Short Name before proceeding."), app::kAppTitle,
                    QMessageBox::Information);
        txtSourceShortName->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void frmBibliography::closeEvent(QCloseEvent* event)
{
    if (cmdSave->isEnabled()) {
        if (app::msgBox(QStringLiteral("You have not saved your edits. Do you still want to exit the Bibliography?"),
                        app::kAppTitle, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        DataBiblio->cancelUpdate();
    }
    if (theBibliography == this)
        theBibliography = nullptr;
    // New short names can be given to Notes at once.
    if (app::MDIForm1* main = app::MDIForm1::instance())
        main->picEditToolBar()->requeryLists();
    event->accept();
}

} // namespace biblio
