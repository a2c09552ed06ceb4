#pragma once

// Seconds on a clock that only ever moves forward at the pace of real time:
// midnight, a change of the system clock, daylight-saving time and a suspend
// of the machine leave the distance between two readings equal to the time
// that passed between them.
class elapsed_clock
{
public:
    virtual ~elapsed_clock() = default;
    virtual double seconds() const = 0;
};

// The kernel's boot-time clock: monotonic, and counting suspended time too,
// which is what a person timing a period means.
class boottime_clock final : public elapsed_clock
{
public:
    double seconds() const override;
};
