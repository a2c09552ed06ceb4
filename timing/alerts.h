#pragma once

// The alerts at the end of a period and of a sequence, and their answers.

class QWidget;
struct platform_services;
struct run_state;
struct window_set;
class alert_notice;
class keep_awake;

class alerts
{
public:
    alerts(window_set &finestre, const platform_services &services, run_state &state, keep_awake &awake,
           alert_notice &notice);

    void allarme_intermedio(double durata);
    void allarme_finale();
    void attesa_risposta();

    void prosegui();
    void on_top_check_click();
    void carica_display();
    void primo_piano(QWidget &window);

private:
    void start_alarm();

    window_set &finestre_;
    const platform_services &services_;
    run_state &state_;
    keep_awake &awake_;
    alert_notice &notice_;
};
