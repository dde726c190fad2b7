// The main window's toolbar NPToolbar: 33 buttons in order, each forwarding to a menu command.

#include "app/mdiform1.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace app {

namespace {

enum class Kind { Button, TwoState, Separator, Placeholder };

struct ToolbarEntry {
    const char* key;      // objectName; empty for separators and placeholders
    const char* toolTip;
    const char* command;  // the menu item a click runs; empty for none
    const char* themeIcon;
    const char* glyph;    // drawn when the icon theme has no such icon
    Kind kind;
};

constexpr ToolbarEntry kButtons[] = {
    {"", "", "", "", "", Kind::Separator},
    {"newdb", "New Database", "mnuNewDB", "document-new", "N", Kind::Button},
    {"opendb", "Open Database", "mnuOpenDB", "document-open", "O", Kind::Button},
    {"", "", "", "", "", Kind::Separator},
    {"text", "Open Text/RTF File and insert into a Note", "mnuText", "text-x-generic", "T", Kind::Button},
    {"html", "Open URL/HTML file", "mnuHTML", "text-html", "W", Kind::Button},
    {"", "", "", "", "", Kind::Placeholder},
    {"newnote", "New Note", "mnuNew", "list-add", "+", Kind::Button},
    {"", "", "", "", "", Kind::Separator},
    {"editnote", "Edit Note", "mnuEditNote", "accessories-text-editor", "E", Kind::Button},
    {"", "", "", "", "", Kind::Separator},
    {"saveas", "Save current Note as a text/rtf file", "mnuSaveAs", "document-save-as", "A", Kind::Button},
    {"", "", "", "", "", Kind::Separator},
    {"search", "Search the Database", "mnuSearch", "edit-find", "?", Kind::Button},
    {"", "", "", "", "", Kind::Separator},
    {"bold", "Bold", "mnuBold", "format-text-bold", "B", Kind::TwoState},
    {"italic", "Italic", "mnuItalic", "format-text-italic", "I", Kind::TwoState},
    {"underline", "Underline", "mnuUnderline", "format-text-underline", "U", Kind::TwoState},
    {"strikethru", "Strikethrough", "mnuStrikethrough", "format-text-strikethrough", "S", Kind::TwoState},
    {"", "", "", "", "", Kind::Separator},
    {"left", "Align Left", "mnuLeft", "format-justify-left", "L", Kind::TwoState},
    {"center", "Align Center", "mnuCenter", "format-justify-center", "C", Kind::TwoState},
    {"right", "Align Right", "mnuRight", "format-justify-right", "R", Kind::TwoState},
    {"", "", "", "", "", Kind::Placeholder},
    {"savein", "Save  Note", "mnuSave", "document-save", "S", Kind::Button},
    {"canceledit", "Cancel edit", "mnuCancel", "edit-undo", "X", Kind::Button},
    {"", "", "", "", "", Kind::Separator},
    {"link", "Add a Link", "mnuLinks", "insert-link", "K", Kind::Button},
    {"vertical", "Toggle Horizontal/Vertical Screen Split", "mnuVertical", "view-dual", "|", Kind::Button},
    {"", "", "", "", "", Kind::Separator},
    {"", "", "", "", "", Kind::Separator},
    {"datasheetFilter", "Datasheet Filter", "mnuFilter", "view-filter", "F", Kind::Button},
    {"datasheetSort", "Datasheet Sort", "", "view-sort-ascending", "Z", Kind::Button},
};
static_assert(std::size(kButtons) == 33);

// The desktop theme's icon, or a drawn one when the theme has none.
QIcon toolbarIcon(const char* themeName, const char* glyph)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!themed.isNull())
        return themed;
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 70, 110));
    p.setBrush(QColor(226, 232, 246));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::fromUtf8(glyph));
    return QIcon(pm);
}

} // namespace

void MDIForm1::buildToolbar()
{
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    npToolbar_ = addToolBar(QStringLiteral("Toolbar"));
    npToolbar_->setObjectName(QStringLiteral("NPToolbar"));
    npToolbar_->setMovable(false);
    npToolbar_->setIconSize(QSize(22, 22));

    buttons_.fill(nullptr, 34);
    for (int i = 0; i < 33; ++i) {
        const ToolbarEntry& b = kButtons[i];
        const int index = i + 1;
        QAction* a = nullptr;
        switch (b.kind) {
        case Kind::Separator:
            a = npToolbar_->addSeparator();
            break;
        case Kind::Placeholder: {
            auto* gap = new QWidget(npToolbar_);
            gap->setFixedWidth(8);
            a = npToolbar_->addWidget(gap);
            break;
        }
        case Kind::Button:
        case Kind::TwoState:
            a = npToolbar_->addAction(toolbarIcon(b.themeIcon, b.glyph), QString::fromUtf8(b.toolTip));
            a->setObjectName(QString::fromLatin1(b.key));
            a->setToolTip(QString::fromUtf8(b.toolTip));
            a->setCheckable(b.kind == Kind::TwoState);
            if (QWidget* w = npToolbar_->widgetForAction(a))
                w->setObjectName(QString::fromLatin1(b.key));
            connect(a, &QAction::triggered, this, [this, index] { NPToolbar_ButtonClick(index); });
            break;
        }
        buttons_[index] = a;
    }

    cmbFont_ = new QComboBox(npToolbar_);
    cmbFont_->setObjectName(QStringLiteral("cmbFont"));
    cmbFont_->setToolTip(QStringLiteral("Font"));
    cmbFont_->setMinimumContentsLength(18);
    npToolbar_->addWidget(cmbFont_)->setObjectName(QStringLiteral("cmbFontAction"));

    cmdEditMode_ = new QPushButton(QStringLiteral(" &Cancel    Edit"), npToolbar_);
    cmdEditMode_->setObjectName(QStringLiteral("cmdEditMode"));
    npToolbar_->addWidget(cmdEditMode_)->setObjectName(QStringLiteral("cmdEditModeAction"));
}

void MDIForm1::fillFontList()
{
    // The system's first font is left out of the list, as it always was.
    const QStringList families = QFontDatabase::families();
    for (int i = 1; i < families.size(); ++i)
        cmbFont_->addItem(families[i]);
}

void MDIForm1::NPToolbar_ButtonClick(int index)
{
    if (index < 1 || index > 33)
        return;
    const char* command = kButtons[index - 1].command;
    if (!*command)
        return;
    if (QAction* item = menuItem(QString::fromLatin1(command)))
        item->trigger();
}

QAction* MDIForm1::toolButton(int index) const
{
    return index >= 1 && index < buttons_.size() ? buttons_[index] : nullptr;
}

QAction* MDIForm1::toolButton(const QString& key) const
{
    for (QAction* a : buttons_) {
        if (a && a->objectName() == key)
            return a;
    }
    return nullptr;
}

} // namespace app
