#pragma once

// Writing properties and asking the window manager, without waiting for it.

#include "x11_connection.h"

#include <QMargins>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

void set_atom_list(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, std::span<const xcb_atom_t> atoms);
void set_cardinal(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, std::uint32_t value);
void set_text(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const char *text);

// A client message to the window manager, through the root window.
void send_to_window_manager(x11_connection &x, xcb_window_t window, xcb_atom_t type,
                            std::array<std::uint32_t, 5> data = {});

// Asks the window manager to add a state to a mapped window or take it out.
void request_state(x11_connection &x, xcb_window_t window, x11_atom state, bool on);

// A property of one 32-bit number, such as a workspace's. Sent at once and
// read when wanted, so several asked together take one round trip.
class cardinal_property
{
public:
    cardinal_property(x11_connection &x, xcb_window_t window, xcb_atom_t property);
    std::optional<std::uint32_t> get();

private:
    xcb_connection_t *c_;
    xcb_get_property_cookie_t cookie_;
};

// The frame the manager has put around the window, in device pixels, as it
// says in _NET_FRAME_EXTENTS: asked, and read from the reply, which holds
// nothing before the manager has said so.
xcb_get_property_cookie_t ask_frame_extents(x11_connection &x, xcb_window_t window);
std::optional<QMargins> frame_extents_in(const xcb_get_property_reply_t *reply);
