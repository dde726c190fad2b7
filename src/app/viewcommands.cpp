#include "app/viewcommands.h"

#include "app/dialogs.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "db/folders.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "platform/jet/jeterror.h"
#include "platform/shell/desktop.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace app {

namespace {

// Remembers how a view's window was left (maximized, or its size and place) when it
// closes, for the next time the view opens.
class WindowMemory : public QObject {
public:
    WindowMemory(QMdiSubWindow* window, const QString& setting) : QObject(window), setting_(setting)
    {
        window->installEventFilter(this);
    }

    // Shows the window as it was left, maximized the first time and whenever what was
    // left is too small to work in or lies off the work area now.
    static void restore(QMdiSubWindow* window, const QString& setting)
    {
        const QByteArray geometry = db::programSettings()->value(setting).toByteArray();
        if (!geometry.isEmpty() && window->restoreGeometry(geometry) && workable(window))
            window->show();
        else
            window->showMaximized();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            auto* window = static_cast<QMdiSubWindow*>(watched);
            db::programSettings()->setValue(setting_, window->isMaximized() ? QByteArray() : window->saveGeometry());
        }
        return false;
    }

private:
    static bool workable(const QMdiSubWindow* window)
    {
        const QSize area = window->mdiArea()->viewport()->size();
        const QSize seen = QRect(QPoint(), area).intersected(window->geometry()).size();
        return seen.width() >= std::min(640, area.width()) && seen.height() >= std::min(400, area.height());
    }

    QString setting_;
};

} // namespace

bool OpenViewWindow(QWidget* view, const std::function<bool()>& load)
{
    MDIForm1* main = MDIForm1::instance();
    if (!main)
        return false;
    QMdiSubWindow* sub = main->addChildWindow(view);
    if (!load()) {
        sub->close();
        return false;
    }
    const QString setting = QStringLiteral("Window/") + view->objectName();
    WindowMemory::restore(sub, setting);
    new WindowMemory(sub, setting);
    return true;
}

bool ConfirmNoteDelete(bool linked)
{
    if (linked) {
        msgBox(QStringLiteral("You must delete all links for this note before you can delete the note."), kAppTitle);
        return false;
    }
    return msgBox(QStringLiteral("Are you sure you want to delete this note?"), kAppTitle, QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void PrintWindowPicture(QWidget* window)
{
    bool printed = false;
    const QPixmap picture = window ? window->grab() : QPixmap();
    QPrinter& printer = shell::desktop().printer();
    QPainter painter;
    if (!picture.isNull() && painter.begin(&printer)) {
        const QRect page = painter.viewport();
        QSize size = picture.size();
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), size.width(), size.height());
        painter.setWindow(picture.rect());
        painter.drawPixmap(0, 0, picture);
        printed = painter.end();
    }
    if (!printed)
        msgBox(QStringLiteral("The form can't be printed."), kAppTitle);
}

std::optional<QString> AskAndChangeTitle()
{
    const std::optional<QString> title = dialogs().inputBox(QStringLiteral("Enter a new Database Title."),
                                                            QStringLiteral("New Thesaro ME Database Title"));
    if (!title || title->isEmpty())
        return std::nullopt;
    try {
        db::OpenProjectDatabase();
        db::ChangeTitle(db::programState().dbProject, *title);
    } catch (const jet::JetError& e) {
        StandardErrorReport(e);
        return std::nullopt;
    }
    db::programState().stDBTitle = *title;
    return title;
}

} // namespace app
