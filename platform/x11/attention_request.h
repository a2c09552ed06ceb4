#pragma once

// A window that waits for an answer, asking for attention where the manager
// did not activate it.

#include "x11_connection.h"

#include <QObject>

#include <xcb/xcb_icccm.h>

class QWidget;

// Made as the window is shown for an answer. Once the manager has had its
// time to activate the window, it asks for attention unless the window is
// active; the request is taken back once the person has the window, or the
// window goes. The window's WM_HINTS are asked for as it is made, so the
// answer is in long before it is read.
class attention_request final : public QObject
{
public:
    // Time for the manager to map and activate the window, or to refuse.
    static constexpr int activation_time_ms = 300;

    attention_request(QWidget &window, x11_connection &x, xcb_window_t id);
    ~attention_request() override;

    // The window became active, or was hidden.
    void window_activated();
    void window_hidden();

private:
    void ask_unless_active();
    void take_back(bool activated);

    QWidget &window_;
    x11_connection &x_;
    xcb_window_t id_;
    xcb_get_property_cookie_t hints_cookie_;
    bool hints_read_ = false;
    bool asked_ = false;
    xcb_icccm_wm_hints_t urgent_hints_{};
};
