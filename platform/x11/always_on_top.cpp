#include "always_on_top.h"

#include "window_states.h"
#include "x11_properties.h"

#include <QWidget>
#include <QWindow>

namespace {

// False where the window manager cannot be asked: then the flags are the way.
bool keep_above(QWidget &window, bool above)
{
    xcb_connection_t *c = x11_connection();
    if (!c || !window.windowHandle() || !window.windowHandle()->handle())
        return false;
    static const char *const kept = "vorlix_kept_above";
    if (!window.property(kept).toBool()) {
        window.setProperty(kept, true);
        keep_state(window, x11_atom::net_wm_state_above,
                   [&window] { return bool(window.windowFlags() & Qt::WindowStaysOnTopHint); });
    }
    if (window.isVisible()) {
        request_state(c, native_window(window), atom(c, x11_atom::net_wm_state_above), above);
        xcb_flush(c);
    }
    return true;
}

} // namespace

void window_stacking::set_always_on_top(QWidget &window, bool on_top)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on_top);
    // QWidget::setWindowFlags would destroy and re-create the native window
    // and hide it; the widget only needs to learn the new value, and a
    // native window made later takes it with it.
    window.overrideWindowFlags(flags);
    if (keep_above(window, on_top))
        return;
    if (QWindow *native = window.windowHandle())
        native->setFlags(flags);
}
