#include "period_wait.h"

#include "alert_notice.h"
#include "alerts.h"
#include "platform_services.h"
#include "run_state.h"

namespace {

// Lateness a person would notice, and a sleep long enough to explain it.
constexpr double noticed_lateness = 5.0;

} // namespace

period_wait::period_wait(const platform_services &services, run_state &state, alerts &alerts, alert_notice &notice)
    : services_(services), state_(state), alerts_(alerts), notice_(notice)
{
}

void period_wait::minuti(double durata)
{
    state_.flag_prosegui = false;
    const double lunghezza = 60.0 * durata;
    const auto &clock = services_.clock;
    const double fine = clock.seconds() + lunghezza;
    const double slept_before = clock.seconds() - clock.awake_seconds();
    while (clock.seconds() < fine)
        services_.pump.wait_for_events(fine);
    ++state_.numero_periodo;

    // Rung late because the machine slept through the period's end, rather
    // than because the program was stopped or starved: only a suspend makes
    // the boot-time clock gain on the awake one.
    const double now = clock.seconds();
    const double late = now - fine;
    const double slept = now - clock.awake_seconds() - slept_before;
    std::optional<QDateTime> slept_through_at;
    if (late > noticed_lateness && slept > noticed_lateness)
        slept_through_at = clock.wall_time().addMSecs(qint64(-late * 1000));
    notice_.period_ended(slept_through_at);

    // Each value is read when it is reached: a run nested inside the wait
    // may have changed it.
    if (state_.scelta_interfaccia == interface_choice::without)
        alerts_.allarme_intermedio(durata);
    if (state_.ultimo_periodo)
        alerts_.allarme_finale();
    if (state_.scelta_interfaccia == interface_choice::without)
        alerts_.attesa_risposta();
}
