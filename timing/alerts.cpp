/*
 * Rings the alarm when a period or a sequence ends, shows its message in the OKK window and takes
 * the answer. Where an answer is waited for, attesa_risposta keeps pumping events until prosegui,
 * run from one of them, sets state_.flag_prosegui. period_wait::minuti clears that flag as each
 * period begins, so a press from an earlier alert does not end the next wait.
 */
#include "alerts.h"

#include "alert_notice.h"
#include "keep_awake.h"
#include "loose_values.h"
#include "platform_services.h"
#include "run_state.h"
#include "widget_operations.h"
#include "window_set.h"

namespace {

const QString alarm_sound = QStringLiteral("Allarme4.wav");

} // namespace

alerts::alerts(window_set &finestre, const platform_services &services, run_state &state, keep_awake &awake,
               alert_notice &notice)
    : finestre_(finestre), services_(services), state_(state), awake_(awake), notice_(notice)
{
}

void alerts::start_alarm()
{
    services_.sound.play_looping(alarm_sound);
    services_.screen.wake_screen();
}

void alerts::allarme_intermedio(double durata)
{
    start_alarm();
    services_.showing.show_for_answer(*finestre_.OKK);
    set_state_normal(*finestre_.OKK);
    auto &messaggio = *finestre_.OKK->Text1;
    set_bold(messaggio, true);
    set_font_size(messaggio, 18);
    messaggio.setText(QStringLiteral("Sono stati completati ") + number_to_text(durata) + QStringLiteral(" minuti"));
    notice_.alert_shown(messaggio.text());
}

// After the last period of a run without the interface this follows allarme_intermedio directly,
// so its text replaces the minutes message before attesa_risposta starts waiting.
void alerts::allarme_finale()
{
    start_alarm();
    services_.showing.show_for_answer(*finestre_.OKK);
    set_state_normal(*finestre_.OKK);
    primo_piano(*finestre_.OKK);
    finestre_.Display->set_background(black);
    auto &messaggio = *finestre_.OKK->Text1;
    set_text_colour(messaggio, red);
    set_font_size(messaggio, 18);
    set_underline(messaggio, true);
    messaggio.setText(QStringLiteral("Tutti i cicli sono stati completati"));
    notice_.alert_shown(messaggio.text());
    awake_.final_alert_shown();
}

void alerts::attesa_risposta()
{
    finestre_.OKK->Command1->setFocus();
    finestre_.OKK->Command2->setFocus();
    finestre_.OKK->OnTopCheck->setChecked(true);
    while (!state_.flag_prosegui)
        services_.pump.wait_for_events();
    // The alert window may have been closed and made anew meanwhile.
    auto &messaggio = *finestre_.OKK->Text1;
    // prosegui hid the window, so this styles the next alert: allarme_intermedio restores size 18
    // but leaves the blue, while allarme_finale sets red.
    set_text_colour(messaggio, blue);
    set_font_size(messaggio, 12);
}

void alerts::prosegui()
{
    // Ends the loop in attesa_risposta, but only after this method has returned to the pump.
    state_.flag_prosegui = true;
    set_state_normal(*finestre_.Form1);
    services_.sound.stop();
    finestre_.Form1->Text2->clear();
    finestre_.OKK->hide();
    notice_.alert_answered();
    awake_.alert_answered();
}

void alerts::on_top_check_click()
{
    auto &okk = *finestre_.OKK;
    services_.stacking.set_always_on_top(okk, okk.OnTopCheck->isChecked());
}

void alerts::primo_piano(QWidget &window)
{
    services_.stacking.set_always_on_top(window, true);
}

void alerts::carica_display()
{
    primo_piano(*finestre_.Display);
}
