#pragma once

// The timer's actions, from the start action to the end of the program.

#include "alert_notice.h"
#include "alerts.h"
#include "keep_awake.h"
#include "main_actions.h"
#include "period_runner.h"
#include "period_wait.h"

struct platform_services;
struct run_state;
struct window_set;

// The timer's actions, as the windows' events reach them. Everything runs on
// the user-interface thread inside event handlers; the waits hand pending
// events to the toolkit on every pass, so any action can run nested inside
// another's wait.
class timer_logic
{
public:
    timer_logic(window_set &finestre, const platform_services &services, run_state &state);

    // Form1
    void avvio() { main_.avvio(); }
    void uscita() { main_.uscita(); }       // never returns
    // What "FINE" does before the process goes, for a process that is
    // leaving another way.
    void ending() { main_.ending(); }

    // Interfaccia
    void risposta_si() { main_.risposta_si(); }
    void risposta_no() { main_.risposta_no(); }
    void prompt_closed() { main_.prompt_closed(); }

    // OKK
    void prosegui() { alerts_.prosegui(); }
    void esci() { main_.uscita(); }         // never returns
    void on_top_check_click() { alerts_.on_top_check_click(); }

    // Display
    void carica_display() { alerts_.carica_display(); }

    static constexpr int max_nested_starts = main_actions::max_nested_starts;

private:
    keep_awake awake_;
    alert_notice notice_;
    alerts alerts_;
    period_wait wait_;
    period_runner runner_;
    main_actions main_;
};
