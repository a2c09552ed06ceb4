/*
 * Passes the XCB events that reach Qt's dispatcher to a callback, from construction, which needs
 * the dispatcher to exist already, until destruction.
 */
#include "x11_event_watch.h"

#include <QAbstractEventDispatcher>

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
    // False lets Qt go on to handle the event.
    return false;
}
