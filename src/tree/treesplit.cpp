// The split between the tree and the Note: its direction, and the hint its border gives.

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "app/smallscreen.h"
#include "platform/controls/panelstatusbar.h"
#include "tree/frmtree.h"

#include <QAction>
#include <QEvent>
#include <QSplitter>
#include <QToolButton>

namespace tree {

namespace {

// Tells the writer on the status bar what the border between the tree and the Note is for,
// as the mouse passes over it.
class BorderHint : public QObject {
public:
    explicit BorderHint(QWidget* border) : QObject(border)
    {
        border->setMouseTracking(true);
        border->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            app::mainWindow().statusBar1()->setPanelText(
                4, QStringLiteral("Adjust the width of a Note by dragging its border with the Tree."));
        return false;
    }
};

} // namespace

void frmTree::NewSplit()
{
    app::MDIForm1& main = app::mainWindow();
    QAction* vertical = main.menuItem(app::menu::mnuVertical);
    // Ticked: the tree beside the Note; otherwise the tree above it.
    pbBack->setOrientation(vertical->isChecked() ? Qt::Horizontal : Qt::Vertical);
    // A 640 by 480 screen has no width for the two side by side to change to.
    const bool small = app::OnSmallScreen(this);
    vertical->setEnabled(!small);
    main.toolButton(QString::fromLatin1(app::tool::vertical))->setEnabled(!small);
    if (QSplitterHandle* border = pbBack->handle(1); border && !border->findChild<BorderHint*>())
        new BorderHint(border);
}

} // namespace tree
