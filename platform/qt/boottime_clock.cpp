/*
 * Reads the kernel clock as fractional seconds.
 */
#include "boottime_clock.h"

double boottime_clock::seconds() const
{
    timespec now{};
    clock_gettime(kernel_clock, &now);
    // 2 s and 500,000,000 ns give 2.5.
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
