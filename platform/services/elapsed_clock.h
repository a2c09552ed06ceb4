#pragma once

// The clock the waits are timed on: seconds that only ever move forward at
// the pace of real time. Midnight, a change of the system clock,
// daylight-saving time and a suspend of the machine leave the distance
// between two readings equal to the time that passed between them.
class elapsed_clock
{
public:
    virtual ~elapsed_clock() = default;
    virtual double seconds() const = 0;
};
