#include "window_showing.h"

#include "window_manager_hints.h"

#include <QTimer>
#include <QWidget>

void window_showing::show_in_front(QWidget &window)
{
    // A window that appears is mapped on top already.
    if (window.isVisible())
        window.raise();
    else
        window.show();
}

void window_showing::show_for_answer(QWidget &window)
{
    take_fresh_user_time(window);
    show_in_front(window);
    window.activateWindow();
    // Time for the manager to map and activate the window, or to refuse.
    constexpr int activation_time_ms = 300;
    QTimer::singleShot(activation_time_ms, &window, [&window] { ask_attention_unless_active(window); });
}
