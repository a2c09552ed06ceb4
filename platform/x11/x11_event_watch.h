#pragma once

// The X events that reach Qt, seen before Qt handles them and handed to the
// window they are about.

#include <QAbstractNativeEventFilter>
#include <QHash>

#include <xcb/xcb.h>

// What follows the X events about one window.
class x11_event_sink
{
public:
    virtual void seen(const xcb_generic_event_t &event) = 0;

protected:
    ~x11_event_sink() = default;
};

// The connection's one native event filter, as Qt's own xcb windows and
// KWindowSystem's NETWinInfo are fed by one dispatcher: the events about a
// window of ours (its properties, configure, map and unmap) go to its
// x11_window, found by the window's id. Installed with the first window.
class x11_event_watch final : public QAbstractNativeEventFilter
{
public:
    x11_event_watch() = default;
    ~x11_event_watch() override;

    void add(xcb_window_t id, x11_event_sink *window);
    void remove(xcb_window_t id);

    x11_event_watch(const x11_event_watch &) = delete;
    x11_event_watch &operator=(const x11_event_watch &) = delete;

private:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;

    QHash<xcb_window_t, x11_event_sink *> windows_;
    bool installed_ = false;
};

// The event's type, without the bit that marks an event sent by a client.
inline std::uint8_t event_type(const xcb_generic_event_t &event)
{
    return event.response_type & 0x7f;
}

inline bool sent_by_a_client(const xcb_generic_event_t &event)
{
    return event.response_type & 0x80;
}
