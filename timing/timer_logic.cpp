/*
 * Builds the timer's parts in member order, since each takes references to those before it, and
 * routes the notification's answers to the same actions as the windows' buttons.
 */
#include "timer_logic.h"

#include "platform_services.h"

timer_logic::timer_logic(window_set &finestre, const platform_services &services, run_state &state)
    : awake_(services.inhibitor),
      notice_(services),
      alerts_(finestre, services, state, awake_, notice_),
      wait_(services, state, alerts_, notice_),
      runner_(finestre, services, state, wait_),
      main_(finestre, services, state, runner_, awake_, notice_)
{
    notice_.on_answer([this](alert_notifier::answer answer) {
        if (answer == alert_notifier::answer::prosegui)
            alerts_.prosegui();
        else
            main_.uscita();
    });
}
