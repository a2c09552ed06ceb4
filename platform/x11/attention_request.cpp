#include "attention_request.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

attention_request::attention_request(QWidget &window, x11_connection &x, xcb_window_t id)
    : window_(window), x_(x), id_(id), hints_cookie_(xcb_icccm_get_wm_hints(x.get(), id))
{
    x.flush();
    QTimer::singleShot(activation_time_ms, this, [this] { ask_unless_active(); });
}

attention_request::~attention_request()
{
    // A reply nobody collects would stay queued in the connection, so it is dropped if the timer
    // never fired.
    if (!hints_read_)
        xcb_discard_reply(x_.get(), hints_cookie_.sequence);
}

void attention_request::ask_unless_active()
{
    // The hints Qt wrote, or none.
    hints_read_ = true;
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_get_wm_hints_reply(x_.get(), hints_cookie_, &hints, nullptr);
    if (!window_.isVisible() || window_.isActiveWindow())
        return;
    QApplication::alert(&window_);
    // Qt asks only once until the window is activated; the manager forgets
    // the state when the window is hidden.
    x_.request_state(id_, x_.ewmh()._NET_WM_STATE_DEMANDS_ATTENTION, true);
    xcb_icccm_wm_hints_set_urgency(&hints);
    xcb_icccm_set_wm_hints(x_.get(), id_, &hints);
    x_.flush();
    urgent_hints_ = hints;
    asked_ = true;
}

void attention_request::window_activated()
{
    take_back(true);
}

void attention_request::window_hidden()
{
    take_back(false);
}

void attention_request::take_back(bool activated)
{
    if (!asked_)
        return;
    asked_ = false;
    urgent_hints_.flags &= ~std::int32_t(XCB_ICCCM_WM_HINT_X_URGENCY);
    xcb_icccm_set_wm_hints(x_.get(), id_, &urgent_hints_);
    if (activated)
        x_.request_state(id_, x_.ewmh()._NET_WM_STATE_DEMANDS_ATTENTION, false);
    x_.flush();
}
