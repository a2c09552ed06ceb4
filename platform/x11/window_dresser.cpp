/*
 * Keeps a list of the dressed windows and listens to Qt's screen signals. A screen added, removed,
 * resized or made primary leads to a deferred pass that asks each remaining window to keep itself
 * on a monitor. It also picks the screen a window opens on, from where the main window is.
 */
#include "window_dresser.h"

#include "x11_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

window_dresser::window_dresser()
{
    // Screens already present send no screenAdded, so they are watched here.
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &screens_watch_, [this](QScreen *screen) {
        watch(screen);
        monitors_changed();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &screens_watch_, [this] { monitors_changed(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &screens_watch_,
                     [this] { monitors_changed(); });
}

void window_dresser::watch(QScreen *screen)
{
    QObject::connect(screen, &QScreen::geometryChanged, &screens_watch_, [this] { monitors_changed(); });
}

void window_dresser::monitors_changed()
{
    // Once Qt has told every window of the change.
    QTimer::singleShot(0, &screens_watch_, [this] {
        // Entries turn null when their x11_window is destroyed; they must go before the loop
        // dereferences the rest.
        windows_.removeAll(nullptr);
        for (const QPointer<x11_window> &window : windows_)
            window->keep_on_a_monitor();
    });
}

void window_dresser::dress(QWidget &window, const window_dressing &how)
{
    if (how.main_window)
        main_window_ = &window;
    windows_.append(new x11_window(window, how, *this));
}

QScreen *window_dresser::screen_for(const QWidget &window) const
{
    // The native window's own screen is only where Qt first made it, at the
    // desktop's origin.
    const QWidget *main = main_window_;
    if (main && main != &window && main->isVisible()) {
        // Null when the centre lies on no screen, such as in a gap between monitors; the primary
        // screen is used then.
        if (QScreen *there = QGuiApplication::screenAt(main->geometry().center()))
            return there;
    }
    return QGuiApplication::primaryScreen();
}
