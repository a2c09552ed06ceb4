#pragma once

// The clock the waits are timed on, and the clocks that tell how the time
// between two readings was spent.

#include <QDateTime>

class elapsed_clock
{
public:
    virtual ~elapsed_clock() = default;

    // Seconds that only ever move forward at the pace of real time.
    // Midnight, a change of the system clock, daylight-saving time and a
    // suspend of the machine leave the distance between two readings equal
    // to the time that passed between them.
    virtual double seconds() const = 0;

    // Seconds that move as seconds() does while the machine is awake and
    // stand still while it is suspended: seconds() gaining on them tells a
    // suspend from a process that was stopped or starved.
    virtual double awake_seconds() const = 0;

    // The time of day as the person reads it on the desktop's clock.
    virtual QDateTime wall_time() const = 0;
};
