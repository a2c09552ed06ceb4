#pragma once

// The kernel's boot-time clock as the program's elapsed clock.

#include "elapsed_clock.h"

#include <ctime>

// Monotonic, and counting suspended time too, which is what a person timing
// a period means; the kernel's monotonic clock, which stops while the
// machine is suspended, gives the awake seconds.
class boottime_clock final : public elapsed_clock
{
public:
    // The kernel clock it reads, which the event pump's timer runs on too.
    static constexpr clockid_t kernel_clock = CLOCK_BOOTTIME;

    double seconds() const override;
    double awake_seconds() const override;
    QDateTime wall_time() const override;
};
