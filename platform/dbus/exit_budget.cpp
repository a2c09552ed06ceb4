#include "exit_budget.h"

#include <QThread>

#include <cmath>

exit_budget::exit_budget(const elapsed_clock &clock, double seconds) : clock_(clock), end_(clock.seconds() + seconds)
{
}

bool exit_budget::wait_for(const std::function<bool()> &done, double kept) const
{
    // The replies come in on Qt's D-Bus thread, the window's is not run.
    while (!done()) {
        if (clock_.seconds() >= end_ - kept)
            return false;
        QThread::msleep(2);
    }
    return true;
}

int exit_budget::milliseconds_left() const
{
    const double left = end_ - clock_.seconds();
    return left > 0 ? int(std::floor(left * 1000)) : 0;
}
