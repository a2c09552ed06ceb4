#pragma once

// Qt's X connection, with the atoms and the server's counters the program
// asks for, each asked once per connection: the EWMH atoms through
// xcb-ewmh's connection, the few others of our own.

#include "x11_atoms.h"
#include "x11_event_watch.h"

#include <xcb/sync.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <array>
#include <optional>

class QWidget;

class x11_connection
{
public:
    // Qt's connection on the X11 platform, null elsewhere. The first call
    // for a connection sends every request for its atoms and counters
    // without waiting: made as the connection comes up, no window's showing
    // waits for them later.
    static x11_connection *current();

    xcb_connection_t *get() const { return c_; }
    xcb_window_t root() const { return root_; }

    // The replies, read when first needed: all the requests went out
    // together, so at most the first read waits.
    xcb_atom_t atom(x11_atom name);
    // The EWMH atoms, for xcb-ewmh's requests and replies on the first
    // screen, whose root is root().
    xcb_ewmh_connection_t &ewmh();
    static constexpr int screen = 0;

    // The X server's SERVERTIME counter of the SYNC extension, if it has one.
    std::optional<xcb_sync_counter_t> server_time_counter();

    // Asks the window manager to add a state to a mapped window or take it
    // out.
    void request_state(xcb_window_t window, xcb_atom_t state, bool on);

    void flush() const { xcb_flush(c_); }

    // The one watch on the connection's events, which hands each window of
    // ours its own.
    x11_event_watch &events() { return events_; }

    x11_connection(const x11_connection &) = delete;
    x11_connection &operator=(const x11_connection &) = delete;

private:
    explicit x11_connection(xcb_connection_t *c);
    void read_atoms();

    static constexpr std::size_t atom_count = std::size_t(x11_atom::count);

    xcb_connection_t *c_;
    xcb_window_t root_;
    std::array<xcb_intern_atom_cookie_t, atom_count> atom_cookies_{};
    std::array<xcb_atom_t, atom_count> atoms_{};
    xcb_ewmh_connection_t ewmh_{};
    xcb_intern_atom_cookie_t *ewmh_cookies_;
    bool atoms_read_ = false;
    std::optional<xcb_sync_list_system_counters_cookie_t> counters_cookie_;
    std::optional<xcb_sync_counter_t> server_time_;
    x11_event_watch events_;
};

// The native window of a top-level widget, made now if it has none yet.
xcb_window_t native_window(QWidget &window);
