#pragma once

// The wait of one period, and what its end raises.

struct platform_services;
struct run_state;
class alerts;

class period_wait
{
public:
    period_wait(const platform_services &services, run_state &state, alerts &alerts);

    void minuti(double durata);

private:
    const platform_services &services_;
    run_state &state_;
    alerts &alerts_;
};
