#include "activation.h"

#include "x11_properties.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Makes the X server's time of now the time Qt writes as the window's user
// time at its next mapping and sends with its next activation request. Qt's
// xcb plugin fetches the time in one round trip and handles no other event
// meanwhile.
void take_time_of_now(QWidget &window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!native || !screen)
        return;
    const auto now = xcb_timestamp_t(quintptr(native->nativeResourceForScreen("gettimestamp", screen)));
    if (now == XCB_CURRENT_TIME)
        return;
    using set_time = void (*)(QScreen *, xcb_timestamp_t);
    for (const char *which : {"setapptime", "setappusertime"}) {
        if (auto set = reinterpret_cast<set_time>(native->nativeResourceFunctionForScreen(which)))
            set(screen, now);
    }
}

constexpr std::uint32_t urgency_hint = 1u << 8;
using wm_hints = std::array<std::uint32_t, 9>;

void write_hints(xcb_connection_t *c, xcb_window_t id, const wm_hints &hints)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        std::uint32_t(hints.size()), hints.data());
}

// A request for attention, made once the manager has had its time to
// activate the window. Its WM_HINTS are asked for as the window is shown, so
// the answer is in long before it is read. The request is taken back once
// the person has the window, or the window goes.
class attention_request : public QObject
{
public:
    attention_request(QWidget &window, xcb_connection_t *c)
        : QObject(&window), c_(c), id_(native_window(window)),
          hints_cookie_(xcb_get_property(c, 0, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9))
    {
        xcb_flush(c);
        // Time for the manager to map and activate the window, or to refuse.
        constexpr int activation_time_ms = 300;
        QTimer::singleShot(activation_time_ms, this, [this, &window] { ask_unless_active(window); });
    }

    ~attention_request() override
    {
        if (!hints_read_)
            xcb_discard_reply(c_, hints_cookie_.sequence);
    }

private:
    void ask_unless_active(QWidget &window)
    {
        wm_hints hints = read_hints();
        if (!window.isVisible() || window.isActiveWindow()) {
            deleteLater();
            return;
        }
        QApplication::alert(&window);
        // Qt asks only once until the window is activated; the manager
        // forgets the state when the window is hidden.
        request_state(c_, id_, atom(c_, x11_atom::net_wm_state_demands_attention), true);
        hints[0] |= urgency_hint;
        write_hints(c_, id_, hints);
        xcb_flush(c_);
        urgent_hints_ = hints;
        window.installEventFilter(this);
    }

    wm_hints read_hints()
    {
        hints_read_ = true;
        wm_hints hints{};
        xcb_get_property_reply_t *reply = xcb_get_property_reply(c_, hints_cookie_, nullptr);
        if (reply && reply->format == 32)
            std::memcpy(hints.data(), xcb_get_property_value(reply),
                        std::min<std::uint32_t>(reply->value_len, hints.size()) * 4);
        std::free(reply);
        return hints;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Hide)) {
            urgent_hints_[0] &= ~urgency_hint;
            write_hints(c_, id_, urgent_hints_);
            if (event->type() == QEvent::WindowActivate)
                request_state(c_, id_, atom(c_, x11_atom::net_wm_state_demands_attention), false);
            xcb_flush(c_);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

    xcb_connection_t *c_;
    xcb_window_t id_;
    xcb_get_property_cookie_t hints_cookie_;
    bool hints_read_ = false;
    wm_hints urgent_hints_{};
};

} // namespace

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
    xcb_connection_t *c = x11_connection();
    if (c)
        take_time_of_now(window);
    show_in_front(window);
    window.activateWindow();
    if (c) {
        new attention_request(window, c);
    } else {
        QTimer::singleShot(300, &window, [&window] {
            if (window.isVisible() && !window.isActiveWindow())
                QApplication::alert(&window);
        });
    }
}
