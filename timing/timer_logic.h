#pragma once

// The timer's actions, from the start action to the end of the program.

#include "keep_awake.h"
#include "platform_services.h"
#include "run_state.h"
#include "window_set.h"

#include <QString>

class QWidget;

// The timer's actions. Everything runs on the user-interface thread inside
// event handlers; the waits hand pending events to the toolkit on every
// pass, so any action can run nested inside another's wait.
class timer_logic
{
public:
    timer_logic(window_set &finestre, const platform_services &services, run_state &state);

    // Form1
    void avvio();            // "AVVIO": ask the interface question, then run
    void avvio_timer();      // check the sequence text and run its periods
    void minuti(double durata);
    void uscita();           // "FINE": ends the program, never returns

    // Interfaccia
    void risposta_si();
    void risposta_no();
    void prompt_closed();

    // OKK
    void prosegui();
    void esci();             // ends the program, never returns
    void on_top_check_click();

    // Display
    void carica_display();   // load: runs whenever the window is created

    void primo_piano(QWidget &window);

    // Start actions nested deeper than this are refused: each level holds a
    // whole chain of toolkit frames on the one stack.
    static constexpr int max_nested_starts = 200;

private:
    void esegui_periodo(const QString &cifre);
    void cambia_colore_display();
    void allarme_intermedio(double durata);
    void allarme_finale();
    void attesa_risposta();
    void start_alarm();

    window_set &finestre_;
    const platform_services &services_;
    run_state &state_;
    keep_awake awake_;

    int nested_starts_ = 0;
    // Counts the closings of the prompt: a start action whose prompt was
    // closed gives up its wait.
    unsigned prompt_closings_ = 0;
};
