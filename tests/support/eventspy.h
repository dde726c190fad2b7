#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <functional>

// Calls back on every event of one type that reaches a widget (or any object, with no
// target) while it lives: a repaint is what a writer could see at that moment.
class EventSpy : public QObject {
public:
    EventSpy(QObject* target, QEvent::Type type, std::function<void()> seen)
        : target_(target), type_(type), seen_(std::move(seen))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type_ && (!target_ || watched == target_))
            seen_();
        return false;
    }

private:
    QObject* target_;
    QEvent::Type type_;
    std::function<void()> seen_;
};
