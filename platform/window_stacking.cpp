#include "stacking_service.h"

#include <QWidget>
#include <QWindow>

void window_stacking::set_always_on_top(QWidget &window, bool on_top)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on_top);
    // QWidget::setWindowFlags would destroy and re-create the native window
    // and hide it; the widget only needs to learn the new value.
    window.overrideWindowFlags(flags);
    if (QWindow *native = window.windowHandle())
        native->setFlags(flags);
}
