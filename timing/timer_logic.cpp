/*
 * Chains the timer's parts together; the header's declaration order decides that each exists
 * before a later one receives it.
 */
#include "timer_logic.h"

#include "platform_services.h"

timer_logic::timer_logic(window_set &finestre, const platform_services &services, run_state &state)
    : awake_(services.inhibitor),
      alerts_(finestre, services, state, awake_),
      wait_(services, state, alerts_),
      runner_(finestre, services, state, wait_),
      main_(finestre, services, state, runner_, awake_)
{
}
