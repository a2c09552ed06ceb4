#pragma once

// The main window's buttons and the prompt's answers.

struct platform_services;
struct run_state;
struct window_set;
class alert_notice;
class keep_awake;
class period_runner;

class main_actions
{
public:
    main_actions(window_set &finestre, const platform_services &services, run_state &state, period_runner &runner,
                 keep_awake &awake, alert_notice &notice);

    void avvio();            // "AVVIO": ask the interface question, then run
    void uscita();           // "FINE" and "Esci": silence the alarm and end the program, never returns
    // All that "FINE" does but leaving the process: the alarm silenced, the
    // notification closed and every hold given up, within the end's budget.
    void ending();

    void risposta_si();
    void risposta_no();
    void prompt_closed();

    // Start actions nested deeper than this are refused: each level holds a
    // whole chain of toolkit frames on the one stack.
    static constexpr int max_nested_starts = 200;

private:
    window_set &finestre_;
    const platform_services &services_;
    run_state &state_;
    period_runner &runner_;
    keep_awake &awake_;
    alert_notice &notice_;

    int nested_starts_ = 0;
    // Counts the closings of the prompt: a start action whose prompt was
    // closed gives up its wait.
    unsigned prompt_closings_ = 0;
};
