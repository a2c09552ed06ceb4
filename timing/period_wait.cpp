#include "period_wait.h"

#include "alerts.h"
#include "platform_services.h"
#include "run_state.h"

period_wait::period_wait(const platform_services &services, run_state &state, alerts &alerts)
    : services_(services), state_(state), alerts_(alerts)
{
}

void period_wait::minuti(double durata)
{
    state_.flag_prosegui = false;
    const double lunghezza = 60.0 * durata;
    const double fine = services_.clock.seconds() + lunghezza;
    while (services_.clock.seconds() < fine)
        services_.pump.wait_for_events(fine);
    ++state_.numero_periodo;

    // Each value is read when it is reached: a run nested inside the wait
    // may have changed it.
    if (state_.scelta_interfaccia == interface_choice::without)
        alerts_.allarme_intermedio(durata);
    if (state_.ultimo_periodo)
        alerts_.allarme_finale();
    if (state_.scelta_interfaccia == interface_choice::without)
        alerts_.attesa_risposta();
}
