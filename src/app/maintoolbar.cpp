// The main window's toolbar NPToolbar: 33 buttons in order, each forwarding to a menu command.

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "app/mixedbutton.h"
#include "platform/controls/drawnicon.h"
#include "platform/richtext/fontfamily.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace app {

namespace {

// Button and TwoState rows become clickable actions, TwoState ones checkable. Separator and
// Placeholder rows only space the buttons, a Placeholder as an 8-pixel gap widget.
enum class Kind { Button, TwoState, Separator, Placeholder };
// Tested with &: Off disables the action and Hidden hides it. Each row of the table uses only one
// of the two.
enum Start : unsigned { Shown = 0, Off = 1, Hidden = 2 }; // state with no project open

struct ToolbarEntry {
    const char* key; // objectName; empty for separators and placeholders
    const char* toolTip;
    const char* command; // the menu item a click runs; empty for none
    // A desktop icon-theme name, looked up with QIcon::fromTheme before the glyph is drawn.
    const char* themeIcon;
    const char* glyph; // drawn when the icon theme has no such icon
    Kind kind;
    // Start bits, applied once when buildToolbar creates the action.
    unsigned start;
};

// Row order is the toolbar's order. Row i is button index i + 1 for NPToolbar_ButtonClick and
// toolButton(int), so adding a row shifts every later index. It also means changing the 33 in the
// static_assert, in buildToolbar's loop and in the click range check together.
constexpr ToolbarEntry kButtons[] = {
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::newdb, "New Database", menu::mnuNewDB, "document-new", "N", Kind::Button, Shown},
    {tool::opendb, "Open Database", menu::mnuOpenDB, "document-open", "O", Kind::Button, Shown},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::text, "Open Text/RTF File and insert into a Note", menu::mnuText, "text-x-generic", "T", Kind::Button, Off},
    {tool::html, "Open URL/HTML file", menu::mnuHTML, "text-html", "W", Kind::Button, Shown},
    {"", "", "", "", "", Kind::Placeholder, Shown},
    {tool::newnote, "New Note", menu::mnuNew, "list-add", "+", Kind::Button, Off},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::editnote, "Edit Note", menu::mnuEditNote, "accessories-text-editor", "E", Kind::Button, Off},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::saveas, "Save current Note as a text/rtf file", menu::mnuSaveAs, "document-save-as", "A", Kind::Button, Off},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::search, "Search the Database", menu::mnuSearch, "edit-find", "?", Kind::Button, Off},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::bold, "Bold", menu::mnuBold, "format-text-bold", "B", Kind::TwoState, Hidden},
    {tool::italic, "Italic", menu::mnuItalic, "format-text-italic", "I", Kind::TwoState, Hidden},
    {tool::underline, "Underline", menu::mnuUnderline, "format-text-underline", "U", Kind::TwoState, Hidden},
    {tool::strikethru, "Strikethrough", menu::mnuStrikethrough, "format-text-strikethrough", "S", Kind::TwoState,
     Hidden},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::left, "Align Left", menu::mnuLeft, "format-justify-left", "L", Kind::TwoState, Hidden},
    {tool::center, "Align Center", menu::mnuCenter, "format-justify-center", "C", Kind::TwoState, Hidden},
    {tool::right, "Align Right", menu::mnuRight, "format-justify-right", "R", Kind::TwoState, Hidden},
    {"", "", "", "", "", Kind::Placeholder, Shown},
    {tool::savein, "Save  Note", menu::mnuSave, "document-save", "S", Kind::Button, Off},
    {tool::canceledit, "Cancel edit", menu::mnuCancel, "edit-undo", "X", Kind::Button, Off},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::link, "Add a Link", menu::mnuLinks, "insert-link", "K", Kind::Button, Off},
    {tool::vertical, "Toggle Horizontal/Vertical Screen Split", menu::mnuVertical, "view-dual", "|", Kind::Button, Off},
    {"", "", "", "", "", Kind::Separator, Shown},
    {"", "", "", "", "", Kind::Separator, Shown},
    {tool::datasheetFilter, "Datasheet Filter", menu::mnuFilter, "view-filter", "F", Kind::Button, Hidden},
    {tool::datasheetSort, "Datasheet Sort", "", "view-sort-ascending", "Z", Kind::Button, Hidden},
};
// Ties the table's length to the 33 written out in buildToolbar and NPToolbar_ButtonClick.
static_assert(std::size(kButtons) == 33);

// The desktop theme's icon, or a drawn one when the theme has none.
QIcon toolbarIcon(const char* themeName, const char* glyph)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!themed.isNull())
        return themed;
    // With no themed icon, draws a 24 by 24 rounded square filled pale blue, with the glyph in
    // bold 14-pixel text at its centre.
    return controls::DrawnIcon(QSize(24, 24), [glyph](QPainter& p) {
        p.setPen(QColor(60, 70, 110));
        p.setBrush(QColor(226, 232, 246));
        p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QString::fromUtf8(glyph));
    });
}

} // namespace

// Builds NPToolbar from kButtons and keeps each row's action in buttons_ at its 1-based index. It
// then appends the font combo box and the edit-mode button, which the constructor hides through
// showEditControls(false).
void MDIForm1::buildToolbar()
{
    // Without a desktop session Qt picks no real theme: Adwaita then provides the icons.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Icon names missing from the chosen theme are looked up in the fallback before toolbarIcon
    // falls back to drawing a glyph.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    npToolbar_ = addToolBar(QStringLiteral("Toolbar"));
    npToolbar_->setObjectName(QStringLiteral("NPToolbar"));
    npToolbar_->setMovable(false);
    npToolbar_->setIconSize(QSize(22, 22));

    // 34 slots, so indices 1 to 33 address the rows directly; slot 0 stays null.
    buttons_.fill(nullptr, 34);
    for (int i = 0; i < 33; ++i) {
        const ToolbarEntry& b = kButtons[i];
        const int index = i + 1;
        QAction* a = nullptr;
        switch (b.kind) {
        case Kind::Separator: a = npToolbar_->addSeparator(); break;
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
            // The button widget gets the same objectName as its action, so it can also be found by
            // key among the toolbar's children.
            if (QWidget* w = npToolbar_->widgetForAction(a))
                w->setObjectName(QString::fromLatin1(b.key));
            a->setEnabled(!(b.start & Off));
            a->setVisible(!(b.start & Hidden));
            // index is captured by value, so each action reports its own position when clicked.
            connect(a, &QAction::triggered, this, [this, index] { NPToolbar_ButtonClick(index); });
            // Two-state buttons can also be put into a mixed state, which NPToolbar_ButtonClick
            // clears on a click.
            if (b.kind == Kind::TwoState)
                MakeMixedCapable(npToolbar_, a);
            break;
        }
        // Separators and placeholders are stored as well, so buttons_[index] always corresponds to
        // kButtons[index - 1].
        buttons_[index] = a;
    }

    cmbFont_ = new QComboBox(npToolbar_);
    cmbFont_->setObjectName(QStringLiteral("cmbFont"));
    cmbFont_->setToolTip(QStringLiteral("Font"));
    cmbFont_->setMinimumContentsLength(18);
    fontAction_ = npToolbar_->addWidget(cmbFont_);
    fontAction_->setObjectName(QStringLiteral("cmbFontAction"));

    // The & gives the button the access key C.
    cmdEditMode_ = new QPushButton(QStringLiteral(" &Cancel    Edit"), npToolbar_);
    cmdEditMode_->setObjectName(QStringLiteral("cmdEditMode"));
    editModeAction_ = npToolbar_->addWidget(cmdEditMode_);
    editModeAction_->setObjectName(QStringLiteral("cmdEditModeAction"));
}

void MDIForm1::fillFontList()
{
    // One entry a family, as the writer knows it, whichever foundries make it ("Nimbus
    // Sans [urw]" and "Nimbus Sans [UKWN]" are one font to draw in). The system's first
    // font is left out of the list, as it always was.
    QStringList families;
    // seen only filters repeats, so families keeps the font database's order and the first
    // spelling of each family.
    QSet<QString> seen;
    for (const QString& name : QFontDatabase::families()) {
        const QString family = richtext::PlainFamily(name);
        if (!seen.contains(family)) {
            seen.insert(family);
            families << family;
        }
    }
    // The check keeps removeFirst off an empty list when the font database reports no families.
    if (!families.isEmpty())
        families.removeFirst();
    cmbFont_->addItems(families);
}

// Every toolbar click arrives here with its 1-based position. The work is done by triggering the
// named menu item, so the toolbar and the menu run the same slot, including a command installed
// later with setCommand.
void MDIForm1::NPToolbar_ButtonClick(int index)
{
    if (index < 1 || index > 33)
        return;
    // A button showing the mixed state leaves it before its command runs.
    if (buttons_[index] && IsMixed(buttons_[index]))
        SetMixed(buttons_[index], false);
    // A row with an empty command, such as Datasheet Sort, does nothing when clicked.
    const char* command = kButtons[index - 1].command;
    if (!*command)
        return;
    // A command name unknown to items_ gives null, and the click is dropped.
    if (QAction* item = menuItem(QString::fromLatin1(command)))
        item->trigger();
}

// Returns null outside 1 to 33 and for slot 0. For a separator or placeholder index it returns
// that spacer's action, not a button.
QAction* MDIForm1::toolButton(int index) const
{
    return index >= 1 && index < buttons_.size() ? buttons_[index] : nullptr;
}

// A linear search over all slots, comparing objectNames. Only Button and TwoState rows set a name
// here.
QAction* MDIForm1::toolButton(const QString& key) const
{
    for (QAction* a : buttons_) {
        if (a && a->objectName() == key)
            return a;
    }
    return nullptr;
}

} // namespace app
