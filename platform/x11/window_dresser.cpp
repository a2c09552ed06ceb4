#include "window_dresser.h"

#include "x11_window.h"

#include <QGuiApplication>
#include <QScreen>

void window_dresser::dress(QWidget &window, const window_dressing &how)
{
    if (how.main_window)
        main_window_ = &window;
    new x11_window(window, how, *this);
}

QScreen *window_dresser::screen_for(const QWidget &window) const
{
    // The native window's own screen is only where Qt first made it, at the
    // desktop's origin.
    const QWidget *main = main_window_;
    if (main && main != &window && main->isVisible()) {
        if (QScreen *there = QGuiApplication::screenAt(main->geometry().center()))
            return there;
    }
    return QGuiApplication::primaryScreen();
}
