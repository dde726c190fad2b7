#include "app/projectacceptance.h"

#include "app/autobackup.h"
#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/referencefollower.h"
#include "app/syncedproject.h"
#include "db/acceptance.h"
#include "db/backups.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/projecttitle.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/recentdocuments.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace app {

QString ViewCaption(ProjectView kind, const QString& title)
{
    switch (kind) {
    case ProjectView::Tree:
        return QStringLiteral("Thesaro View of ") + title
               + QStringLiteral(" - Double-click in Note field to create a clone of the Note.");
    case ProjectView::Outline: return QStringLiteral("Outline View of ") + title;
    case ProjectView::Datasheet: return QStringLiteral("Datasheet View of ") + title;
    case ProjectView::LinkGenerator: break;
    }
    return title;
}

void ShowProjectTitle()
{
    db::ProgramState& s = db::programState();
    MDIForm1* main = MDIForm1::instance();
    QString title;
    try {
        title = db::ReadTitle(db::OpenProjectFile());
    } catch (const jet::JetError&) {
        return; // the view reports what keeps the project from opening
    }
    if (!main || title.isEmpty() || title == s.stDBTitle)
        return;
    for (QMdiSubWindow* frame : main->mdiArea()->subWindowList()) {
        for (const ProjectView kind : {ProjectView::Tree, ProjectView::Outline, ProjectView::Datasheet}) {
            if (frame->widget() && frame->widget()->windowTitle() == ViewCaption(kind, s.stDBTitle))
                frame->widget()->setWindowTitle(ViewCaption(kind, title));
        }
    }
    s.stDBTitle = title;
}

bool AcceptProjectForView(QWidget* view, ProjectView kind)
{
    const bool projectView = view && kind != ProjectView::LinkGenerator;
    if (projectView && !SyncedProject::mayOpen(db::programState().stDBPath)) {
        db::programState().bLoadFailed = true;
        return false;
    }
    // A backup opened to look at is no project the writer works on: the recent lists leave it out.
    const bool backupCopy = db::backups::IsOpenedCopy(db::programState().stDBPath);
    const db::Acceptance result = db::AcceptProject([backupCopy](const QString& path) {
        if (MDIForm1* main = MDIForm1::instance(); main && !backupCopy)
            main->UpdateFileMenu(path);
    });
    switch (result.outcome) {
    case db::Acceptance::Accepted:
        if (!backupCopy)
            shell::AddRecentDocument(db::programState().stDBPath, QStringLiteral("application/x-thesaro-project"),
                                     {db::kProgramName, db::kProgramCommand});
        History::instance().setProject(db::programState().stDBPath);
        if (projectView) {
            view->setWindowTitle(ViewCaption(kind, db::programState().stDBTitle));
            if (!view->findChild<ReferenceFollower*>(QString(), Qt::FindDirectChildrenOnly))
                new ReferenceFollower(view);
            if (!view->findChild<SyncedProject*>(QString(), Qt::FindDirectChildrenOnly))
                new SyncedProject(view, db::programState().stDBPath);
            if (!view->findChild<AutoBackup*>(QString(), Qt::FindDirectChildrenOnly))
                new AutoBackup(view, db::programState().stDBPath);
        }
        return true;
    case db::Acceptance::NotAProject: msgBox(db::kNotAProjectMessage, kAppTitle, QMessageBox::Critical); return false;
    case db::Acceptance::Failed: break;
    }
    QApplication::restoreOverrideCursor();
    const jet::JetError& e = *result.error;
    if (e.number() == jet::PathNotValid) {
        const QString where =
            kind == ProjectView::Outline ? QStringLiteral("database in") : QStringLiteral("databasein");
        msgBox(QStringLiteral("Error ") + QString::number(e.number())
                   + QStringLiteral(". The file has been moved. Locate the ") + where
                   + QStringLiteral(" the File Open dialog."),
               kAppTitle, QMessageBox::Critical);
    } else {
        StandardErrorReport(e, QMessageBox::Critical);
    }
    return false;
}

} // namespace app
