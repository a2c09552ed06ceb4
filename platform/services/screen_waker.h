#pragma once

// The screen lit for an alarm, for a person who has stepped away.

// Blanked by the screen saver or put to sleep, the screen comes back as at
// a touch of the mouse; a locked screen stays locked. Each call returns at
// once; where the session has no way to wake it, nothing happens.
class screen_waker
{
public:
    virtual ~screen_waker() = default;

    virtual void wake_screen() = 0;
};
