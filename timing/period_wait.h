#pragma once

// The wait of one period, and what its end raises.

struct platform_services;
struct run_state;
class alert_notice;
class alerts;

class period_wait
{
public:
    period_wait(const platform_services &services, run_state &state, alerts &alerts, alert_notice &notice);

    void minuti(double durata);

private:
    const platform_services &services_;
    run_state &state_;
    alerts &alerts_;
    alert_notice &notice_;
};
