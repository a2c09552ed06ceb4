#pragma once

// The desktop asked not to suspend the machine while a run needs it.

class QWidget;

// Only suspending is held off: the screen may still blank and lock. Each
// call returns at once; where the desktop cannot be asked, nothing is held
// and the run goes on as it would.
class suspend_inhibitor
{
public:
    virtual ~suspend_inhibitor() = default;

    // Asks the desktop to keep the machine awake on behalf of the window.
    virtual void hold(QWidget &window) = 0;

    // Gives up the hold; one still being granted is given up once granted.
    virtual void release() = 0;

    // Gives up whatever is held and returns once the desktop has been told,
    // since the process ends right after.
    virtual void release_before_exit() = 0;
};
