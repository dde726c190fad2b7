/*
 * Lets a toolbar toggle show a third, mixed state besides checked and unchecked. The mixed flag is
 * a dynamic property on the QAction, while a second property marks its QToolButton as able to show
 * it, so MakeMixedCapable must run for a button before SetMixed changes how it looks or sounds. An
 * event filter paints the half tone over the normal button, and an accessibility factory,
 * installed once per run, gives marked buttons an interface that reports the indeterminate state.
 */
#include "app/mixedbutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace app {

namespace {

const char* const kMixed = "mixedState";
const char* const kMixedCapable = "mixedCapable";

// The first tool button among the action's associated objects, or nullptr when the action is on no
// toolbar button, in which case SetMixed only records the flag.
QToolButton* buttonOf(const QAction* action)
{
    for (QObject* o : action->associatedObjects()) {
        if (auto* b = qobject_cast<QToolButton*>(o))
            return b;
    }
    return nullptr;
}

const QAction* actionOf(const QToolButton* button) { return button->defaultAction(); }

// Draws the mixed state over the released button: a half-tone of the pressed look.
class MixedLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QToolButton*>(watched);
        const QAction* action = button ? actionOf(button) : nullptr;
        // Every other event, and every button that is not mixed, goes on to Qt untouched, so the
        // normal look is kept.
        if (event->type() != QEvent::Paint || !action || !IsMixed(action))
            return false;
        // The paint event goes to the button first so it draws its usual look under the overlay;
        // returning true then keeps Qt from painting the button again over the half tone.
        static_cast<QObject*>(button)->event(event); // the button as it is, then the half tone over it
        QPainter p(button);
        // The 1.5 inset puts the one-pixel dashed pen on whole pixels just inside the button's
        // edge.
        const QRectF r = QRectF(button->rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QColor fill = button->palette().color(QPalette::Highlight);
        fill.setAlpha(70);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(fill);
        p.setPen(QPen(button->palette().color(QPalette::Highlight), 1, Qt::DashLine));
        p.drawRoundedRect(r, 3, 3);
        return true;
    }
};

// What a screen reader hears of the button: a toggle that may be indeterminate.
class MixedAccessible : public QAccessibleWidget {
public:
    explicit MixedAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->toolTip();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        const QAction* action = actionOf(button());
        const bool mixed = action && IsMixed(action);
        s.checkStateMixed = mixed;
        // Checked and mixed are reported as exclusive, so a mixed button is never heard as
        // checked.
        s.checked = !mixed && button()->isChecked();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }

    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction())
            button()->click();
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* mixedFactory(const QString& className, QObject* object)
{
    auto* button = qobject_cast<QToolButton*>(object);
    // Only buttons marked by MakeMixedCapable get this interface; returning nullptr leaves every
    // other widget to Qt's own factories.
    if (className == QLatin1String("QToolButton") && button && button->property(kMixedCapable).toBool())
        return new MixedAccessible(button);
    return nullptr;
}

} // namespace

void MakeMixedCapable(QToolBar* toolbar, QAction* button)
{
    // The static initializer runs the install exactly once, on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(mixedFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (auto* widget = qobject_cast<QToolButton*>(toolbar->widgetForAction(button))) {
        widget->setProperty(kMixedCapable, true);
        widget->installEventFilter(new MixedLook(widget));
        // A screen reader may have asked about the button before it was made one.
        QAccessibleInterface* known = QAccessible::queryAccessibleInterface(widget);
        // Dropping a cached plain interface makes the next query go through the factory and come
        // back as a MixedAccessible.
        if (known && !dynamic_cast<MixedAccessible*>(known))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

void SetMixed(QAction* button, bool mixed)
{
    // Setting an unchanged state returns early, so no repaint or accessibility event is sent.
    if (IsMixed(button) == mixed)
        return;
    button->setProperty(kMixed, mixed);
    if (QToolButton* widget = buttonOf(button)) {
        widget->update();
        // Both flags are named as changed, since moving into or out of mixed alters both what is
        // reported as checked and as mixed.
        QAccessible::State changed;
        changed.checkStateMixed = true;
        changed.checked = true;
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

bool IsMixed(const QAction* button) { return button->property(kMixed).toBool(); }

} // namespace app
