/*
 * A dialog in which the user picks a link parameter from a list and types a word or phrase. OK
 * then finds the Sub-Headings that match. When there is more than one, db::GenerateLinks links
 * them while a progress bar runs and Cancel stays live. load must succeed before the dialog is
 * shown, and it refuses a project without Headings. ShowLinkGenerator runs the dialog modally and
 * emits rowsRestored once Links were added; RegisterLinkGenerator opens it from the view chooser.
 */
#include "links/frmhalvionwizard.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/namedbutton.h"
#include "app/projectacceptance.h"
#include "app/viewdispatch.h"
#include "app/waitcursor.h"
#include "db/linkgenerator.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/jet/jeterror.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace links {

namespace {

// Sub-Headings joined by links: circles on a ring, every one linked to every other.
QPixmap linkPicture()
{
    // The picture is 120 by 120 pixels: five points on a ring of radius 42 about its centre,
    // starting at the top. E.g. i = 0 gives the angle -π/2 and the point (60, 18).
    QPixmap picture(120, 120);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QList<QPointF> at;
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        at << QPointF(60 + 42 * std::cos(a), 60 + 42 * std::sin(a));
    }
    p.setPen(QPen(QColor(40, 110, 60), 2));
    // All ten pairs are joined before the circles are drawn, so the lines end under the filled
    // circles.
    for (int i = 0; i < at.size(); ++i) {
        for (int j = i + 1; j < at.size(); ++j)
            p.drawLine(at[i], at[j]);
    }
    p.setPen(QPen(QColor(20, 60, 120), 2));
    p.setBrush(QColor(250, 235, 150));
    for (const QPointF& c : at)
        p.drawEllipse(c, 11, 11);
    return picture;
}

} // namespace

frmHalvionWizard::frmHalvionWizard(QWidget* parent) : ClosingDialog(parent)
{
    setObjectName(QStringLiteral("frmHalvionWizard"));
    lstFields = new QListWidget(this);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    lstFields->addItems(db::kParameterNames);
    txtLinkString = new QLineEdit(this);
    txtLinkString->setObjectName(QStringLiteral("txtLinkString"));
    auto* fieldsLabel = new QLabel(QStringLiteral("&Select a Link Parameter:"), this);
    fieldsLabel->setBuddy(lstFields);
    lstFields->setAccessibleName(QStringLiteral("Link Parameter")); // a list does not take its label's
    auto* textLabel = new QLabel(QStringLiteral("&Enter a Link Word or Phrase:"), this);
    textLabel->setBuddy(txtLinkString);
    cmdOK = app::NamedButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    cmdClose = app::NamedButton(this, "cmdClose", QStringLiteral("&Close"));
    cmdCancelGeneration = app::NamedButton(this, "cmdCancelGeneration", QStringLiteral("Cancel"));
    // Cancel and the progress bar appear only while a generation runs.
    cmdCancelGeneration->hide();
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblLinksAdded = new QLabel(this);
    lblLinksAdded->setObjectName(QStringLiteral("lblLinksAdded"));
    lblLinksAdded->setTextFormat(Qt::PlainText);
    ImgHalvion = new QLabel(this);
    ImgHalvion->setObjectName(QStringLiteral("ImgHalvion"));
    ImgHalvion->setPixmap(linkPicture());
    progress = new QProgressBar(this);
    progress->hide();

    auto* fields = new QVBoxLayout;
    fields->addWidget(fieldsLabel);
    fields->addWidget(lstFields);
    fields->addWidget(textLabel);
    fields->addWidget(txtLinkString);
    fields->addWidget(lblMessage);
    fields->addWidget(lblLinksAdded);
    fields->addWidget(progress);
    auto* side = new QVBoxLayout;
    side->addWidget(ImgHalvion);
    // The stretch pushes the buttons to the foot of the side column.
    side->addStretch(1);
    for (QPushButton* b : {cmdOK, cmdCancelGeneration, cmdClose})
        side->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(side);
    resize(640, 360); // room for the caption with a project title

    connect(cmdOK, &QPushButton::clicked, this, &frmHalvionWizard::OK);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdCancelGeneration, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
    // A new parameter or text: the last generation's lines no longer say anything of it.
    const auto fresh = [this] {
        lblMessage->clear();
        lblLinksAdded->clear();
    };
    // Both signals are watched: a click on the row that is already current changes no row.
    connect(lstFields, &QListWidget::itemClicked, this, fresh);
    connect(lstFields, &QListWidget::currentRowChanged, this, fresh);
    connect(txtLinkString, &QLineEdit::textEdited, this, fresh);
}

bool frmHalvionWizard::load()
{
    app::WaitCursor wait;
    if (!app::AcceptProjectForView(this, app::ProjectView::LinkGenerator))
        return false;
    const db::ProgramState& s = db::programState();
    setWindowTitle(QStringLiteral("Halvion Link Generator - Generate Links for ") + s.stDBTitle);
    try {
        if (!db::HasHeadings(s.dbProject)) {
            app::msgBox(QStringLiteral("As you have not created any Headings or SubHeadings for this Project, Links "
                                       "cannot be generated."),
                        app::kAppTitle, QMessageBox::Information);
            return false;
        }
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
        return false;
    }
    app::CentreWindow(this);
    return true;
}

void frmHalvionWizard::message(const QString& text)
{
    lblMessage->setText(text);
    lblLinksAdded->clear();
    // Painted at once, because the search and generation that follow hold the event loop until
    // they return.
    lblMessage->repaint();
}

void frmHalvionWizard::OK()
{
    // The processEvents call in the generation's callback can lead back into this dialog, so OK
    // does nothing while a generation runs.
    if (generating_)
        return;
    const QString text = txtLinkString->text();
    if (text.isEmpty()) {
        app::msgBox(db::kNoLinkString, app::kAppTitle);
        return;
    }
    db::ProgramState& s = db::programState();
    // A list's current row is no choice until it is selected.
    if (lstFields->selectedItems().isEmpty()) {
        app::msgBox(db::kNoParameter, app::kAppTitle);
        return;
    }
    // The row number is taken as the parameter, so the list's rows must keep the order of
    // db::kParameterNames.
    const auto parameter = db::LinkParameter(lstFields->currentRow());
    message(db::SearchingMessage(parameter));
    try {
        db::OpenProjectDatabase();
        // The wait cursor lasts for the search only.
        const QStringList matches = [&] {
            app::WaitCursor wait;
            return db::MatchingSubHeadings(s.dbProject, parameter, text);
        }();
        if (matches.isEmpty()) {
            message(db::kNoMatches);
            return;
        }
        message(db::FoundMessage(int(matches.size())));
        db::Generation done;
        // With a single match no generation runs, and the default Generation is what gets
        // reported.
        if (matches.size() > 1) {
            message(db::kGenerating);
            generating_ = true;
            cancelRequested_ = false;
            cmdCancelGeneration->show();
            cmdOK->setEnabled(false);
            progress->setRange(0, int(matches.size()));
            progress->setValue(0);
            progress->show();
            // The window keeps answering while the Links are written: Cancel rolls all
            // of them back.
            const app::Change change(QStringLiteral("Generate Links for '%1'").arg(text));
            // The callback moves the bar and lets queued events run, so that Cancel and closing
            // are answered. It stops the generation by returning false once cancelRequested_ is
            // set. total goes unused because the bar's range was already set to matches.size().
            done = db::GenerateLinks(s.dbProject, matches, [this](int linked, int total) {
                progress->setValue(linked);
                Q_UNUSED(total);
                QApplication::processEvents();
                return !cancelRequested_;
            });
            generating_ = false;
            cmdCancelGeneration->hide();
            cmdOK->setEnabled(true);
            progress->hide();
        }
        if (done.cancelled)
            message(QStringLiteral("Generation cancelled: no Links were added."));
        else {
            message(db::kSucceeded);
            // lblLinksAdded is filled only here. ShowLinkGenerator reads it after the dialog
            // closes, and message() or any edit of the parameter or text clears it.
            lblLinksAdded->setText(QStringLiteral("%1 new Link(s).").arg(done.added));
        }
    } catch (const jet::JetError& e) {
        // This restores the controls as after a generation. If generating_ were left set, mayClose
        // would refuse every close.
        generating_ = false;
        cmdCancelGeneration->hide();
        cmdOK->setEnabled(true);
        progress->hide();
        app::StandardErrorReport(e);
        message(QStringLiteral("Error."));
    }
}

bool frmHalvionWizard::mayClose()
{
    // Closing in the middle of a generation cancels it first.
    if (generating_)
        cancelRequested_ = true;
    // Refuses to close while a generation runs; the request to stop is seen at the callback's next
    // call.
    return !generating_;
}

void ShowLinkGenerator()
{
    // Without an open project path there is nothing to generate for.
    if (db::programState().stDBPath.isEmpty())
        return;
    frmHalvionWizard window(app::MDIForm1::instance());
    if (!window.load())
        return;
    app::dialogs().execModal(window);
    // The signal is sent only while lblLinksAdded still holds the count from a successful run.
    if (!window.lblLinksAdded->text().isEmpty())
        emit app::History::instance().rowsRestored();
}

void RegisterLinkGenerator()
{
    app::RegisterView(db::LinkGeneratorChoice, [] {
        // Shared, so the window outlives this function until the queued call has run it.
        auto window = std::make_shared<frmHalvionWizard>();
        // When load refuses, the answer is false only if bLoadFailed is set.
        if (!window->load())
            return !db::programState().bLoadFailed;
        // It runs once the chooser that asked for it has closed, as every view opens.
        QTimer::singleShot(0, app::MDIForm1::instance(), [window] { app::dialogs().execModal(*window); });
        return true;
    });
}

} // namespace links
