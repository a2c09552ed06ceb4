#pragma once

// Always on top, as the desktop's window manager keeps it.

#include "stacking_service.h"

// On X11 as the window manager's _NET_WM_STATE_ABOVE, which the window's
// x11_window asks for at once on a mapped window and keeps at every later
// showing: a window never dressed ends the program there, for its state
// would be lost at its first mapping. Qt's own way, a change of the window's
// flags, would make Qt replace the native window at its next showing, and
// the hints written for the old one would be lost. Elsewhere through the
// flags.
class window_stacking final : public stacking_service
{
public:
    void set_always_on_top(QWidget &window, bool on_top) override;
};
