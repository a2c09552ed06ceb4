#pragma once

// The time the program's end may spend on the buses.

#include "elapsed_clock.h"

#include <functional>

// One budget for every wait at the end, so that the waits cannot add up past
// it whatever the buses answer or fail to answer: "FINE" and "Esci" end the
// program within a second.
class exit_budget
{
public:
    exit_budget(const elapsed_clock &clock, double seconds);

    // Waits until done() holds, keeping `kept` seconds of the budget back
    // for the waits after this one; whether done() came to hold.
    bool wait_for(const std::function<bool()> &done, double kept = 0) const;

private:
    const elapsed_clock &clock_;
    double end_;
};
