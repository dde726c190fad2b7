#include "app/writtenfile.h"

#include "app/mdiform1.h"
#include "db/folders.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/shell/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace app {

namespace {

const QString kOpenSetting = QStringLiteral("OpenWrittenFiles");

} // namespace

bool OpenWrittenFiles() { return db::programSettings()->value(kOpenSetting, true).toBool(); }

void SetOpenWrittenFiles(bool open) { db::programSettings()->setValue(kOpenSetting, open); }

void ShowWrittenFile(const QString& path, const QString& verb, const QString& detail)
{
    const QFileInfo file(path);
    QString said = QStringLiteral("%1 %2 in %3%4")
                       .arg(verb, file.fileName(), QDir::toNativeSeparators(file.absolutePath()), detail);
    if (OpenWrittenFiles() && !shell::desktop().openUrl(QUrl::fromLocalFile(path)))
        said += QStringLiteral("; no program on this computer opens it");
    if (MDIForm1* main = MDIForm1::instance())
        main->statusBar1()->setPanelText(1, said);
}

} // namespace app
