#include "window_stacking.h"

#include "x11_connection.h"
#include "x11_window.h"

#include <QWidget>
#include <QWindow>

void window_stacking::set_always_on_top(QWidget &window, bool on_top)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on_top);
    // QWidget::setWindowFlags would destroy and re-create the native window
    // and hide it; the widget only needs to learn the new value, and a
    // native window made later takes it with it.
    window.overrideWindowFlags(flags);
    if (x11_connection::current()) {
        x11_window &dressed = dressed_on_x11(window);
        dressed.keep_above(on_top);
        return;
    }
    if (QWindow *native = window.windowHandle())
        native->setFlags(flags);
}
