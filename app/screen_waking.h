#pragma once

// The screen woken every way the session offers.

#include "dbus_user_activity.h"
#include "screen_saver_reset.h"
#include "screen_waker.h"

// The X server's own screen saver, and the session's screen saver service,
// which has its own idea of the person's last input.
class screen_waking final : public screen_waker
{
public:
    void wake_screen() override;

private:
    screen_saver_reset x_server_;
    dbus_user_activity session_;
};
