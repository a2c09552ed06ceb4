#include "timer_logic.h"

timer_logic::timer_logic(window_set &finestre, const platform_services &services, run_state &state)
    : alerts_(finestre, services, state),
      wait_(services, state, alerts_),
      runner_(finestre, services, state, wait_),
      main_(finestre, services, state, runner_)
{
}
