#include "event_bindings.h"

#include "early_key_guard.h"
#include "timer_logic.h"
#include "window_set.h"

#include <QCheckBox>
#include <QPushButton>

void bind_events(window_set &finestre, timer_logic &logic, const elapsed_clock &clock)
{
    finestre.Form1.on_creation([&logic](windows::Form1 &form) {
        QObject::connect(form.Command1, &QPushButton::clicked, &form, [&logic] { logic.avvio(); });
        QObject::connect(form.Command2, &QPushButton::clicked, &form, [&logic] { logic.uscita(); });
    });
    // Once the main window is gone nothing could end a run or silence the
    // alarm, so closing it ends the program as "FINE" does.
    finestre.Form1.on_closed([&logic] { logic.uscita(); });

    finestre.Interfaccia.on_creation([&logic, &clock](windows::Interfaccia &prompt) {
        // A second Return on "AVVIO", meant for it, must not answer the
        // prompt before the person has seen it.
        new early_key_guard(prompt, clock, alert_notice::stray_input_seconds);
        QObject::connect(prompt.Command1, &QPushButton::clicked, &prompt, [&logic] { logic.risposta_si(); });
        QObject::connect(prompt.Command2, &QPushButton::clicked, &prompt, [&logic] { logic.risposta_no(); });
    });
    finestre.Interfaccia.on_closed([&logic] { logic.prompt_closed(); });

    finestre.OKK.on_creation([&logic, &clock](windows::OKK &alert) {
        // The alert takes the keyboard while the person may be typing into
        // another program: a key meant for that one must not answer it.
        new early_key_guard(alert, clock, alert_notice::stray_input_seconds);
        QObject::connect(alert.Command1, &QPushButton::clicked, &alert, [&logic] { logic.prosegui(); });
        QObject::connect(alert.Command2, &QPushButton::clicked, &alert, [&logic] { logic.esci(); });
        // The box is never seen: only the program changes its value.
        QObject::connect(alert.OnTopCheck, &QCheckBox::toggled, &alert, [&logic] { logic.on_top_check_click(); });
    });

    finestre.Display.on_creation([&logic](windows::Display &) { logic.carica_display(); });
}
