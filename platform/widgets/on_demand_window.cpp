#include "on_demand_window.h"

#include <QEvent>

void window_slot::adopt(QWidget *window)
{
    window_ = window;
    window->installEventFilter(this);
}

bool window_slot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == window_) {
        // Detach at once, so that any use from here on, nested waits
        // included, meets a fresh window; the old one goes when the event
        // loop allows. The close itself goes on and hides it.
        window_->removeEventFilter(this);
        window_->deleteLater();
        window_.clear();
        if (closed_hook_)
            closed_hook_();
    }
    return false;
}
