/*
 * Hands each native X event to the window it is about. Qt's dispatcher calls the filter, which
 * takes the window id out of the event, looks it up in the table that add and remove keep, and
 * calls the sink found there. The table holds bare pointers, so a sink must be removed before it
 * is destroyed.
 */
#include "x11_event_watch.h"

#include <QAbstractEventDispatcher>

namespace {

// The window an event is about, for the events the windows follow.
xcb_window_t window_of(const xcb_generic_event_t &event)
{
    switch (event_type(event)) {
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t &>(event).window;
    case XCB_CONFIGURE_NOTIFY:
        // In configure, map and unmap events, `window` is the one that changed; `event` may be its
        // parent.
        return reinterpret_cast<const xcb_configure_notify_event_t &>(event).window;
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t &>(event).window;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t &>(event).window;
    default:
        return XCB_WINDOW_NONE;
    }
}

} // namespace

x11_event_watch::~x11_event_watch()
{
    // The dispatcher may be gone before this object at the end of the program.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(); dispatcher && installed_)
        dispatcher->removeNativeEventFilter(this);
}

void x11_event_watch::add(xcb_window_t id, x11_event_sink *window)
{
    if (!installed_) {
        installed_ = true;
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }
    windows_.insert(id, window);
}

void x11_event_watch::remove(xcb_window_t id)
{
    windows_.remove(id);
}

bool x11_event_watch::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto &event = *static_cast<const xcb_generic_event_t *>(message);
    if (const xcb_window_t id = window_of(event); id != XCB_WINDOW_NONE) {
        // An unknown id gives null, so events about other windows are passed over.
        if (x11_event_sink *window = windows_.value(id))
            window->seen(event);
    }
    // False leaves the event for Qt to handle too.
    return false;
}
