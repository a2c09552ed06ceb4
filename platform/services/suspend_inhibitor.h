#pragma once

// The machine kept from suspending while a run needs it.

class QWidget;

// Only suspending is held off: the screen may still blank and lock. Each
// call returns at once; where nothing can be asked, nothing is held and the
// run goes on as it would.
class suspend_inhibitor
{
public:
    virtual ~suspend_inhibitor() = default;

    // Asks for the machine to be kept awake on behalf of the window.
    virtual void hold(QWidget &window) = 0;

    // Gives up the hold; one still being granted is given up once granted.
    virtual void release() = 0;

    // Gives up whatever is held and returns once that has been told, within
    // a moment, since the process ends right after.
    virtual void release_before_exit() = 0;
};
