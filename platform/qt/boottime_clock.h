#pragma once

// The kernel's boot-time clock as the program's elapsed clock.

#include "elapsed_clock.h"

// Monotonic, and counting suspended time too, which is what a person timing
// a period means.
class boottime_clock final : public elapsed_clock
{
public:
    double seconds() const override;
};
