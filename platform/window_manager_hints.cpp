#include "window_manager_hints.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

xcb_connection_t *x11_connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

xcb_window_t native_window(QWidget &window)
{
    // After Qt re-creates a native window QWidget::winId() may still give
    // the old one; the QWindow knows the current one.
    return xcb_window_t(window.windowHandle()->winId());
}

xcb_window_t root_of(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Runs an action on every Show event, that is just before the window is
// mapped: the window manager drops _NET_WM_STATE when a window is withdrawn.
class on_show : public QObject
{
public:
    on_show(QWidget &window, std::function<void(QWidget &)> action)
        : QObject(&window), action_(std::move(action))
    {
        window.installEventFilter(this);
    }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            action_(*static_cast<QWidget *>(watched));
        return false;
    }

    std::function<void(QWidget &)> action_;
};

// Whether a window's list of atoms, such as its states, holds the atom.
bool holds_atom(xcb_connection_t *c, xcb_window_t window, xcb_atom_t list, xcb_atom_t wanted)
{
    auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, list, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool held = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        held = std::find(atoms, atoms + reply->value_len, wanted) != atoms + reply->value_len;
    }
    std::free(reply);
    return held;
}

// Asks the window manager what frame it will put around the window, and
// waits briefly for the answer; no frame without a window manager.
QMargins frame_extents(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (!holds_atom(c, root_of(c), atom(c, "_NET_SUPPORTED"), request))
        return {};
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(c, 0, root_of(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);

    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200) {
        auto *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        if (reply && reply->format == 32 && reply->value_len == 4) {
            const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
            const QMargins margins{int(v[0]), int(v[2]), int(v[1]), int(v[3])};
            std::free(reply);
            return margins;
        }
        std::free(reply);
        QThread::msleep(2);
    }
    return {};
}

// Runs an action on the unmapped native window at every show, on X11 only.
void on_each_x11_show(QWidget &window, std::function<void(xcb_connection_t *, xcb_window_t)> action)
{
    new on_show(window, [action = std::move(action)](QWidget &w) {
        if (xcb_connection_t *c = x11_connection()) {
            action(c, native_window(w));
            xcb_flush(c);
        }
    });
}

void set_property(xcb_connection_t *c, xcb_window_t window, const char *name, const char *type,
                  std::uint8_t format, std::uint32_t length, const void *data)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, name), atom(c, type), format, length, data);
}

} // namespace

void centre_when_first_shown(QWidget &window)
{
    new on_show(window, [placed = false](QWidget &w) mutable {
        if (placed)
            return;
        placed = true;
        QMargins frame;
        if (xcb_connection_t *c = x11_connection())
            frame = frame_extents(c, native_window(w));
        // The frame is given in device pixels; the widget works in logical ones.
        const qreal ratio = w.devicePixelRatioF();
        frame = QMargins(qRound(frame.left() / ratio), qRound(frame.top() / ratio),
                         qRound(frame.right() / ratio), qRound(frame.bottom() / ratio));
        const QSize outer = w.size().grownBy(frame);
        const QRect screen = (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->geometry();
        const QPoint outer_corner = screen.topLeft()
            + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
        w.setGeometry(QRect(outer_corner + QPoint(frame.left(), frame.top()), w.size()));
    });
}

void keep_off_taskbar(QWidget &window)
{
    // The window is not mapped yet: its state is ours to write, and Qt
    // merges its own states into what it finds.
    on_each_x11_show(window, [](xcb_connection_t *c, xcb_window_t id) {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE");
        const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
        if (!holds_atom(c, id, state, skip))
            xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    });
}

void show_no_title(QWidget &window)
{
    on_each_x11_show(window, [](xcb_connection_t *c, xcb_window_t id) {
        set_property(c, id, "_NET_WM_NAME", "UTF8_STRING", 8, 0, "");
        set_property(c, id, "WM_NAME", "STRING", 8, 0, "");
    });
}
