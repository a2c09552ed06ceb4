#include "timer_logic.h"

void timer_logic::minuti(double durata)
{
    state_.flag_prosegui = 0;
    const double lunghezza = 60.0 * durata;
    const double fine = services_.clock.seconds() + lunghezza;
    while (services_.clock.seconds() < fine)
        services_.pump.wait_for_events(fine);
    ++state_.numero_periodo;

    // Each value is read when it is reached: a run nested inside the wait
    // may have changed it.
    if (state_.scelta_interfaccia == 0)
        allarme_intermedio(durata);
    if (state_.ultimo_periodo == 1)
        allarme_finale();
    if (state_.scelta_interfaccia == 0)
        attesa_risposta();
}
