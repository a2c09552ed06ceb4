#pragma once

// The real windows, bindings and timer logic on fake platform services.

#include "event_bindings.h"
#include "fakes.h"
#include "platform_services.h"
#include "run_state.h"
#include "timer_logic.h"
#include "window_set.h"

#include <QPushButton>
#include <QTest>

#include <functional>

namespace QTest {
template <> inline char *toString(const interface_choice &choice)
{
    switch (choice) {
    case interface_choice::without:
        return qstrdup("without");
    case interface_choice::with:
        return qstrdup("with");
    case interface_choice::asking:
        return qstrdup("asking");
    }
    return qstrdup("?");
}
} // namespace QTest

struct timer_fixture
{
    timer_fixture()
    {
        bind_events(finestre, logic, clock);
        finestre.Form1->show();
    }

    // Types the sequence and scripts the person for the next start action:
    // the question is answered with "Sì" or "No", each time it is asked;
    // every other wait that only an answer can end is handed to on_wait,
    // which must end it.
    void script_start(const QString &sequence, bool interface, std::function<void()> on_wait)
    {
        finestre.Form1->Text1->setText(sequence);
        pump.user = [this, interface, on_wait] {
            if (state.scelta_interfaccia != interface_choice::asking)
                return on_wait();
            QVERIFY2(finestre.Interfaccia->isVisible(), "the question was asked with the prompt hidden");
            ++questions;
            (interface ? finestre.Interfaccia->Command1 : finestre.Interfaccia->Command2)->click();
        };
    }

    // Runs a start action to its end as script_start sets it up, every alert
    // that waits handed to on_alert, then answered with "Prosegui". Runs
    // nest: a run started inside another's wait gives the person back to it.
    void run(const QString &sequence, bool interface, std::function<void()> on_alert = {})
    {
        const std::function<void()> outer = pump.user;
        script_start(sequence, interface, [this, on_alert] {
            if (on_alert)
                on_alert();
            finestre.OKK->Command1->click();
        });
        logic.avvio();
        pump.user = outer;
    }

    // The times the question was answered.
    int questions = 0;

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
    recording_notifier notifier;
    recording_screen screen;
    platform_services services{clock, pump, sound, stacking, showing, messages, exit, inhibitor, notifier, screen};
    timer_logic logic{finestre, services, state};
};
