#pragma once

class QWidget;

// Moves a window into or out of the always-on-top band, leaving its place
// and size as they are.
class stacking_service
{
public:
    virtual ~stacking_service() = default;
    virtual void set_always_on_top(QWidget &window, bool on_top) = 0;
};

// Through the window's own flags: on X11 Qt turns the always-on-top flag of a
// mapped window into the _NET_WM_STATE_ABOVE request of the window manager,
// without mapping it anew. A hidden window takes the state with it when shown.
class window_stacking final : public stacking_service
{
public:
    void set_always_on_top(QWidget &window, bool on_top) override;
};
