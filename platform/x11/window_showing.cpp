#include "window_showing.h"

#include "attention_request.h"
#include "x11_connection.h"
#include "x11_window.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

void window_showing::show_in_front(QWidget &window)
{
    // A window the person minimised comes back: the program shows it
    // because it is needed now.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    // A window that appears is mapped on top already.
    if (window.isVisible())
        window.raise();
    else
        window.show();
}

void window_showing::show_for_answer(QWidget &window)
{
    if (x11_connection::current()) {
        dressed_on_x11(window).show_for_answer();
        return;
    }
    show_in_front(window);
    window.activateWindow();
    QTimer::singleShot(attention_request::activation_time_ms, &window, [&window] {
        if (window.isVisible() && !window.isActiveWindow())
            QApplication::alert(&window);
    });
}
