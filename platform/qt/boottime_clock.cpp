/*
 * Reads the kernel's clocks as seconds in a double, and the time of day through Qt.
 */
#include "boottime_clock.h"

namespace {

double read(clockid_t kernel_clock)
{
    timespec now{};
    clock_gettime(kernel_clock, &now);
    // 2 s and 500,000,000 ns give 2.5.
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

double boottime_clock::seconds() const
{
    return read(kernel_clock);
}

double boottime_clock::awake_seconds() const
{
    return read(CLOCK_MONOTONIC);
}

QDateTime boottime_clock::wall_time() const
{
    return QDateTime::currentDateTime();
}
