#pragma once

// The X server's screen saver reset, as at the person's input.

#include "screen_waker.h"

// Asks the X server, over Qt's own connection, to reset its screen saver:
// a blanked screen comes back and a monitor that DPMS put to sleep is lit.
// What locks the screen is a client of its own, which this leaves locked.
// Off X11 it does nothing.
class screen_saver_reset final : public screen_waker
{
public:
    void wake_screen() override;
};
