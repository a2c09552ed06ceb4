#include "window_dresser.h"

#include "window_placer.h"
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
        placers_.removeAll(nullptr);
        for (const QPointer<window_placer> &placer : placers_)
            placer->keep_on_a_monitor();
    });
}

void window_dresser::dress(QWidget &window, const window_dressing &how)
{
    if (window.findChild<window_placer *>(QString(), Qt::FindDirectChildrenOnly))
        qFatal("A window was dressed twice for the desktop");
    if (how.main_window)
        main_window_ = &window;
    if (!how.takes_focus) {
        // Before the native window is made: Qt then writes the input hint
        // off and asks for no activation at its showings; its x11_window
        // takes WM_TAKE_FOCUS out of the protocols Qt lists.
        window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        window.setAttribute(Qt::WA_ShowWithoutActivating);
    }
    x11_connection *x = x11_connection::current();
    // Makes the native window now, so that the manager's answer about the
    // frame comes in while the window is made ready.
    x11_window *dressed = x ? new x11_window(window, how, *x) : nullptr;
    auto *placer = new window_placer(window, how, dressed, manager_, [this, &window] { return monitor_for(window); });
    QObject::connect(placer, &window_placer::frame_told, &screens_watch_,
                     [this](QMargins frame) { manager_.frame_told(frame); });
    QObject::connect(placer, &window_placer::frame_found_where_client_asked, &screens_watch_,
                     [this] { manager_.frame_found_where_client_asked(); });
    placers_.append(placer);
}

QRect window_dresser::monitor_for(const QWidget &window) const
{
    // The native window's own screen is only where Qt first made it, at the
    // desktop's origin.
    const QWidget *main = main_window_;
    std::optional<QPoint> main_centre;
    if (main && main != &window && main->isVisible())
        main_centre = main->geometry().center();
    const QScreen *primary = QGuiApplication::primaryScreen();
    return monitor_to_open_on(&window == main, main_centre, monitor_geometries(),
                              primary ? primary->geometry() : QRect());
}
