#pragma once

// Hooks on a window's Qt events and on the X events that reach Qt.

#include "x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>

#include <functional>

class QWidget;

// Runs an action on the native window each time the widget receives an event
// of the given type, on X11 only, and sends what it asked for. Show comes
// just before the window is mapped, ShowToParent just after.
void on_each_x11(QWidget &window, QEvent::Type type, std::function<void(xcb_connection_t *, xcb_window_t)> action);

// Calls back for the X events that reach Qt, before Qt handles them, as long
// as it exists.
class x11_event_watch : public QAbstractNativeEventFilter
{
public:
    explicit x11_event_watch(std::function<void(const xcb_generic_event_t &)> seen);
    ~x11_event_watch() override;

private:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;

    std::function<void(const xcb_generic_event_t &)> seen_;
};

bool is_property_change(const xcb_generic_event_t &event, xcb_window_t window, xcb_atom_t property);
