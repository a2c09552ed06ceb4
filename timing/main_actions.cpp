/*
 * Carries a start from the interface question through the whole run, and ends the program. avvio
 * blocks in an event loop while risposta_si, risposta_no or prompt_closed, called from those
 * events, change the state it watches. The run itself happens inside avvio, between run_started
 * and run_ended.
 */
#include "main_actions.h"

#include "alert_notice.h"
#include "keep_awake.h"
#include "period_runner.h"
#include "platform_services.h"
#include "run_state.h"
#include "window_set.h"

main_actions::main_actions(window_set &finestre, const platform_services &services, run_state &state,
                           period_runner &runner, keep_awake &awake, alert_notice &notice)
    : finestre_(finestre), services_(services), state_(state), runner_(runner), awake_(awake), notice_(notice)
{
}

void main_actions::avvio()
{
    if (nested_starts_ >= max_nested_starts)
        return;
    ++nested_starts_;

    // Nested starts share one prompt, so one closing cancels them all. Say the outer start saved
    // without and the inner saved asking: the inner puts asking back, the outer then sees the
    // count moved from 0 to 1 with the question still open, and restores without.
    const interface_choice scelta_before = state_.scelta_interfaccia;
    const unsigned closings_before = prompt_closings_;
    state_.scelta_interfaccia = interface_choice::asking;
    services_.showing.show_in_front(*finestre_.Interfaccia);
    while (state_.scelta_interfaccia == interface_choice::asking && prompt_closings_ == closings_before)
        services_.pump.wait_for_events();

    if (prompt_closings_ != closings_before && state_.scelta_interfaccia == interface_choice::asking) {
        // Closing the prompt cancels the start as if it was never asked.
        state_.scelta_interfaccia = scelta_before;
    } else {
        finestre_.Interfaccia->hide();
        awake_.run_started(*finestre_.Form1);
        runner_.avvio_timer();
        awake_.run_ended();
    }
    --nested_starts_;
}

void main_actions::risposta_si()
{
    state_.scelta_interfaccia = interface_choice::with;
}

void main_actions::risposta_no()
{
    state_.scelta_interfaccia = interface_choice::without;
    finestre_.Display->hide();
}

void main_actions::prompt_closed()
{
    ++prompt_closings_;
}

void main_actions::uscita()
{
    ending();
    services_.exit.end_program();
}

void main_actions::ending()
{
    services_.sound.stop();
    // Closed before the bus is told of the hold's release: the end of the
    // program waits for the bus to have read both.
    notice_.program_ending();
    awake_.program_ending();
}
