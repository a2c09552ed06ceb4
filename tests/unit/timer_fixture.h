#pragma once

// The real windows, bindings and timer logic on fake platform services.

#include "event_bindings.h"
#include "fakes.h"
#include "platform_services.h"
#include "run_state.h"
#include "timer_logic.h"
#include "window_set.h"

#include <QPushButton>

struct timer_fixture
{
    timer_fixture()
    {
        bind_events(finestre, logic, clock);
        finestre.Form1->show();
    }

    // Types the sequence and runs a start action to its end, answering the
    // question with "Sì" or "No"; every alert that waits is handed to
    // on_alert, then answered with "Prosegui".
    void run(const QString &sequence, bool interface, std::function<void()> on_alert = {})
    {
        finestre.Form1->Text1->setText(sequence);
        pump.user = [this, interface, on_alert] {
            if (state.scelta_interfaccia == 5) {
                (interface ? finestre.Interfaccia->Command1 : finestre.Interfaccia->Command2)->click();
            } else {
                if (on_alert)
                    on_alert();
                finestre.OKK->Command1->click();
            }
        };
        logic.avvio();
        pump.user = nullptr;
    }

    window_set finestre;
    run_state state;
    fake_clock clock;
    scripted_pump pump{clock};
    recording_sound sound;
    recording_stacking stacking;
    recording_showing showing;
    recording_messages messages;
    fake_exit exit;
    recording_inhibitor inhibitor;
    platform_services services{clock, pump, sound, stacking, showing, messages, exit, inhibitor};
    timer_logic logic{finestre, services, state};
};
