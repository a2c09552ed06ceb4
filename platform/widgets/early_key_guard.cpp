#include "early_key_guard.h"

#include <QEvent>
#include <QWidget>

early_key_guard::early_key_guard(QWidget &window, const elapsed_clock &clock, double seconds)
    : QObject(&window), clock_(clock), seconds_(seconds), since_(clock.seconds())
{
    // Key events go to the control with the focus, so the window's filter alone would miss them.
    window.installEventFilter(this);
    for (QWidget *control : window.findChildren<QWidget *>())
        control->installEventFilter(this);
}

bool early_key_guard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
        // Controls receive these events too; only the window's own restart the moment.
        if (watched == parent())
            since_ = clock_.seconds();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // True swallows the key. With 0.5 seconds, a key 0.3 after activation is lost and one at
        // 0.5 passes.
        return clock_.seconds() - since_ < seconds_;
    default:
        return false;
    }
}
