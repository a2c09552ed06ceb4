#include "exit_budget.h"

#include <QThread>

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
