#pragma once

// The session's screen saver told that the person is active.

#include "screen_waker.h"

#include <QObject>

// Calls org.freedesktop.ScreenSaver's SimulateUserActivity on the session
// bus, as a touch of the mouse would: the saver stops and the screen comes
// back, and a locked screen stays locked. The object's path is the
// freedesktop one, else the older /ScreenSaver; a session without the
// service is left alone, and none is started for it.
class dbus_user_activity final : public screen_waker
{
public:
    void wake_screen() override;

private:
    // Parent of the watchers of the answers still to come.
    QObject replies_;
};
