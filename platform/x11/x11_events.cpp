/*
 * Ties callbacks to a widget's Qt events and to the X events Qt receives. on_each_x11 hangs a
 * filter object on the widget, which at each matching event runs the action with the connection
 * and native window of that moment, then flushes. The watch filters at the dispatcher instead, and
 * is_property_change can pick out events it delivers.
 */
#include "x11_events.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

namespace {

class on_event : public QObject
{
public:
    // The window becomes the parent and so deletes the filter; no other pointer to it is kept.
    on_event(QWidget &window, QEvent::Type type, std::function<void(QWidget &)> action)
        : QObject(&window), type_(type), action_(std::move(action))
    {
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == type_ && watched == parent())
            action_(*static_cast<QWidget *>(watched));
        return false;
    }

    QEvent::Type type_;
    std::function<void(QWidget &)> action_;
};

} // namespace

void on_each_x11(QWidget &window, QEvent::Type type, std::function<void(xcb_connection_t *, xcb_window_t)> action)
{
    new on_event(window, type, [action = std::move(action)](QWidget &w) {
        if (xcb_connection_t *c = x11_connection()) {
            action(c, native_window(w));
            xcb_flush(c);
        }
    });
}

x11_event_watch::x11_event_watch(std::function<void(const xcb_generic_event_t &)> seen) : seen_(std::move(seen))
{
    QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
}

x11_event_watch::~x11_event_watch()
{
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
}

bool x11_event_watch::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type == "xcb_generic_event_t")
        seen_(*static_cast<const xcb_generic_event_t *>(message));
    return false;
}

bool is_property_change(const xcb_generic_event_t &event, xcb_window_t window, xcb_atom_t property)
{
    // The mask drops the sent-by-a-client bit, so both 28 and 156 (28 + 128) count as
    // PropertyNotify.
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
    return notify.window == window && notify.atom == property;
}
