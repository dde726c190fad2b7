/*
 * Gives a screen reader a menu item's caption with every & mark dropped, through an accessibility
 * factory that Qt asks when it needs an object's interface. NameMenuItemWithoutMarks installs that
 * factory once and tags the action with a property. The factory answers only for tagged actions
 * and leaves every other object to the remaining factories and Qt's own interfaces. Its
 * MenuItemAccessible reads name, shortcut, state and place from the action and the menu that shows
 * it, and offers the press action.
 */
#include "platform/controls/menuitemname.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace controls {

namespace {

const char* const kNamedWithoutMarks = "namedWithoutMarks";

// The caption as read: every single "&" dropped, a doubled one read as one.
QString withoutMarks(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    // "&Close && &Open" reads as "Close & Open". A single & is skipped and the next character
    // kept, so the second of a pair is kept. A trailing & is kept, because nothing follows it.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

// The item as Qt's own tells it, but for the name.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The QPointer goes null when the action is destroyed, and isValid then turns false.
    explicit MenuItemAccessible(QAction* item) : item_(item) {}

    // Valid only while the action lives and at least one menu holds it.
    bool isValid() const override { return item_ && owner(); }
    QObject* object() const override { return item_; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QString text(QAccessible::Text t) const override
    {
        // Every other kind of text is empty, and setText changes nothing.
        if (t == QAccessible::Name)
            return withoutMarks(item_->text());
        if (t == QAccessible::Accelerator)
            return item_->shortcut().toString();
        return {};
    }

    QRect rect() const override
    {
        QMenu* menu = owner();
        // actionGeometry is in the menu's coordinates; moving it by the menu's screen origin gives
        // screen coordinates.
        return menu ? menu->actionGeometry(item_).translated(menu->mapToGlobal(QPoint())) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* menu = owner();
        // Hidden when no menu holds the item, the menu is closed, or the action itself is hidden.
        s.invisible = !menu || !menu->isVisible() || !item_->isVisible();
        // Focus is the menu's highlighted item.
        s.focused = menu && menu->activeAction() == item_;
        s.disabled = !item_->isEnabled();
        s.checkable = item_->isCheckable();
        s.checked = item_->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // A disabled item ignores the press.
        if (name == pressAction() && item_->isEnabled())
            item_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The menu that shows the item: the open one when it stands in several.
    QMenu* owner() const
    {
        QMenu* first = nullptr;
        // associatedObjects lists every menu and widget the action was added to.
        for (QObject* o : item_->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) {
                if (menu->isVisible())
                    return menu;
                if (!first)
                    first = menu;
            }
        return first;
    }

    QPointer<QAction> item_;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* item = qobject_cast<QAction*>(object);
    // Untagged actions and other objects get nullptr, so Qt goes on to its own interface for them.
    if (item && item->property(kNamedWithoutMarks).toBool())
        return new MenuItemAccessible(item);
    return nullptr;
}

} // namespace

void NameMenuItemWithoutMarks(QAction* item)
{
    // A function-local static is initialised once, so repeated calls install the factory only the
    // first time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // The factory reads this property when Qt first asks for the item's interface.
    item->setProperty(kNamedWithoutMarks, true);
}

} // namespace controls
