#include "app/printessay.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/jobprogress.h"
#include "app/mdiform1.h"
#include "app/waitcursor.h"
#include "app/writtenfile.h"
#include "db/fileerror.h"
#include "db/folders.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/utilitymessages.h"
#include "export/compile.h"
#include "export/pandoccitations.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/desktop.h"

#include <QFileInfo>
#include <QUrl>

namespace app {

void PrintEssay(exporter::Format format)
{
    db::ProgramState& s = db::programState();
    const QString extension = exporter::FileExtension(format);
    QString name = exporter::PresetFileName(format, s.stDBTitle);
    name.replace(QLatin1Char('/'), QLatin1Char('-')); // a title is not a path
    const bool outline = format == exporter::Format::OutlineText || format == exporter::Format::OutlineHtml;
    QString path = dialogs().saveFileName(
        outline ? QStringLiteral("Print Outline to File") : QStringLiteral("Print Essay to File"),
        db::userFolder() + QLatin1Char('/') + name + extension, exporter::FileFilter(format));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    QStringList unknown;
    const bool written = WriteFromProject(path, [&](const jet::Database& project) {
        const exporter::Essay essay = exporter::OpenEssay(project, s.stDBTitle);
        if (essay.olderDatabase && !exporter::KeepsFormatting(format))
            msgBox(exporter::kOlderDatabaseWarning, kAppTitle, QMessageBox::Information);
        JobProgress job(outline ? QStringLiteral("Writing the outline") : QStringLiteral("Writing the essay"),
                        QStringLiteral("rows"), JobProgress::Cancellable);
        try {
            unknown = exporter::WriteEssay(essay, format, path, QDateTime::currentDateTime(), job.callback());
        } catch (const exporter::CompileError& e) {
            msgBox(QString::fromStdString(e.what()), kAppTitle, QMessageBox::Critical);
            return false;
        }
        return true;
    });
    if (!unknown.isEmpty())
        msgBox(exporter::UnknownCitationsWarning(unknown), kAppTitle, QMessageBox::Warning);
    ShowWrittenFile(path);
    if (!written)
        return;
}

bool WriteFromProject(const QString& path, const std::function<bool(const jet::Database&)>& job)
{
    db::ProgramState& s = db::programState();
    try {
        WaitCursor wait;
        db::OpenProjectDatabase();
        // The job keeps its own hold on the project while it writes.
        const jet::Database project = s.dbProject;
        s.dbProject.close();
        return job(project);
    } catch (const JobCancelled&) {
        if (MDIForm1* main = MDIForm1::instance())
            main->statusBar1()->setPanelText(1, QStringLiteral("Cancelled: nothing was written to %1").arg(path));
    } catch (const jet::JetError& e) {
        if (e.number() == jet::FileLocked)
            msgBox(db::messages::ProjectInUse(s.stDBPath), kAppTitle, QMessageBox::Critical);
        else
            StandardErrorReport(e, QMessageBox::Critical);
    } catch (const db::FileError& e) {
        StandardErrorReport(e.number(), e.description(), QMessageBox::Critical);
    }
    return false;
}

} // namespace app
