#pragma once

// The X events that reach Qt, seen before Qt handles them.

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <functional>

// Calls back for each X event, as long as it exists.
class x11_event_watch final : public QAbstractNativeEventFilter
{
public:
    explicit x11_event_watch(std::function<void(const xcb_generic_event_t &)> seen);
    ~x11_event_watch() override;

    x11_event_watch(const x11_event_watch &) = delete;
    x11_event_watch &operator=(const x11_event_watch &) = delete;

private:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;

    std::function<void(const xcb_generic_event_t &)> seen_;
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
