/*
 * Reduces two reasons to stay awake, a count of runs and a final-alert flag, to one hold, which
 * update takes or releases only when the need changes.
 */
#include "keep_awake.h"

keep_awake::keep_awake(suspend_inhibitor &inhibitor) : inhibitor_(inhibitor)
{
}

void keep_awake::run_started(QWidget &main_window)
{
    window_ = &main_window;
    ++runs_;
    update();
}

void keep_awake::run_ended()
{
    --runs_;
    update();
}

void keep_awake::final_alert_shown()
{
    // No update needed: the run still counts here, and run_ended then finds this flag set.
    final_alert_ = true;
}

void keep_awake::alert_answered()
{
    final_alert_ = false;
    update();
}

void keep_awake::program_ending()
{
    held_ = false;
    inhibitor_.release_before_exit();
}

void keep_awake::update()
{
    const bool needed = runs_ > 0 || final_alert_;
    if (needed && !held_)
        inhibitor_.hold(*window_);
    else if (!needed && held_)
        inhibitor_.release();
    held_ = needed;
}
