/*
 * Sends one request for the window's WM_HINTS at construction and reads the reply when a timer
 * fires. If the window is then visible but not active, it asks for attention through Qt, the
 * window state and the urgency flag. Activation or hiding undoes what was asked, working from the
 * stored copy of the hints.
 */
#include "attention_request.h"

#include "x11_properties.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t urgency_hint = 1u << 8;

} // namespace

attention_request::attention_request(QWidget &window, x11_connection &x, xcb_window_t id)
    : window_(window), x_(x), id_(id),
      hints_cookie_(xcb_get_property(x.get(), 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9))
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
    // Read before the early return, so the pending reply is consumed on either path.
    wm_hints hints = read_hints();
    if (!window_.isVisible() || window_.isActiveWindow())
        return;
    QApplication::alert(&window_);
    // Qt asks only once until the window is activated; the manager forgets
    // the state when the window is hidden.
    request_state(x_, id_, x11_atom::net_wm_state_demands_attention, true);
    // The first word holds the flags; the other words go back as they were read.
    hints[0] |= urgency_hint;
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        std::uint32_t(hints.size()), hints.data());
    x_.flush();
    urgent_hints_ = hints;
    asked_ = true;
}

attention_request::wm_hints attention_request::read_hints()
{
    hints_read_ = true;
    // Words that a missing or short property does not fill stay zero.
    wm_hints hints{};
    xcb_get_property_reply_t *reply = xcb_get_property_reply(x_.get(), hints_cookie_, nullptr);
    if (reply && reply->format == 32)
        std::memcpy(hints.data(), xcb_get_property_value(reply),
                    std::min<std::uint32_t>(reply->value_len, hints.size()) * 4);
    std::free(reply);
    return hints;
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
    // Activation before the timer fires, or a second event after the request was taken back,
    // changes nothing.
    if (!asked_)
        return;
    asked_ = false;
    urgent_hints_[0] &= ~urgency_hint;
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        std::uint32_t(urgent_hints_.size()), urgent_hints_.data());
    if (activated)
        request_state(x_, id_, x11_atom::net_wm_state_demands_attention, false);
    x_.flush();
}
