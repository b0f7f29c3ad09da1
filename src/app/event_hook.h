#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

namespace tarvo {

// Hands a widget's events to a function first (true: the event is used up).
// Owned by the watched object.
class EventHook : public QObject {
public:
    EventHook(QObject *watched, std::function<bool(QEvent *)> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};

} // namespace tarvo
