#include "boottime_clock.h"

#include <ctime>

double boottime_clock::seconds() const
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
