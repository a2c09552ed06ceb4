#pragma once

// The period runner: the sequence text checked, then run period by period.

class QString;
struct platform_services;
struct run_state;
struct window_set;
class period_wait;

class period_runner
{
public:
    period_runner(window_set &finestre, const platform_services &services, run_state &state, period_wait &wait);

    void avvio_timer();

private:
    void esegui_periodo(const QString &cifre);
    void cambia_colore_display();

    window_set &finestre_;
    const platform_services &services_;
    run_state &state_;
    period_wait &wait_;
};
