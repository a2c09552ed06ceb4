#pragma once

// The one X connection the program has, Qt's own, and the atoms it names.

#include <xcb/xcb.h>

class QWidget;

// Every atom the program uses besides those X predefines.
enum class x11_atom {
    net_wm_state,
    net_wm_state_above,
    net_wm_state_skip_taskbar,
    net_wm_state_demands_attention,
    net_wm_window_type,
    net_wm_window_type_utility,
    net_wm_window_type_normal,
    net_wm_name,
    net_frame_extents,
    net_request_frame_extents,
    utf8_string,
    count
};

// Qt's connection on the X11 platform; null elsewhere.
xcb_connection_t *x11_connection();

xcb_window_t x11_root(xcb_connection_t *c);

// Interned all together at the first call, with every request sent before
// the first answer is read: one round trip for the program's whole life.
xcb_atom_t atom(xcb_connection_t *c, x11_atom name);

// The native window of a top-level widget, made now if it has none yet.
xcb_window_t native_window(QWidget &window);
