#include "window_type.h"

#include "window_states.h"
#include "x11_events.h"
#include "x11_properties.h"

void keep_off_taskbar(QWidget &window)
{
    keep_state(window, x11_atom::net_wm_state_skip_taskbar, [] { return true; });
}

void show_no_title(QWidget &window)
{
    on_each_x11(window, QEvent::Show, [](xcb_connection_t *c, xcb_window_t id) {
        set_text(c, id, atom(c, x11_atom::net_wm_name), atom(c, x11_atom::utf8_string), "");
        set_text(c, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "");
    });
}

void show_as_tool_window(QWidget &window)
{
    // Qt writes the type only when it makes the native window, as a normal
    // window's; the manager reads it when it takes the window on.
    on_each_x11(window, QEvent::Show, [](xcb_connection_t *c, xcb_window_t id) {
        const xcb_atom_t types[] = {atom(c, x11_atom::net_wm_window_type_utility),
                                    atom(c, x11_atom::net_wm_window_type_normal)};
        set_atom_list(c, id, atom(c, x11_atom::net_wm_window_type), types);
    });
}
