/*
 * Wires the services, windows, run state and timer logic together, binds the window events to that
 * logic, and leaves showing the main window to a separate start call.
 */
#include "timer_application.h"

#include "application_title.h"
#include "event_bindings.h"
#include "window_accessibility.h"

#include <QGuiApplication>
#include <QScreen>

timer_application::timer_application()
    : messages_(application_title),
      services_{clock_, pump_, sound_, stacking_, showing_, messages_, exit_, inhibitor_},
      logic_(finestre_, services_, state_)
{
    make_windows_accessible();
    bind_events(finestre_, logic_, clock_);
}

void timer_application::start()
{
    auto &form = *finestre_.Form1;
    form.show();
    form.Command1->setFocus();
}
