#include "timer_application.h"

#include "application_title.h"
#include "desktop_dressing.h"
#include "event_bindings.h"
#include "window_accessibility.h"
#include "x11_connection.h"

timer_application::timer_application()
    : messages_(application_title),
      services_{clock_, pump_, sound_, stacking_, showing_, messages_, exit_, inhibitor_, notifier_, screen_},
      logic_(finestre_, services_, state_)
{
    // Its atoms and counters are asked for now, so no window's showing
    // waits for them.
    x11_connection::current();
    make_windows_accessible();
    // Each window is dressed before its creation hooks run, the load
    // handler that stacks the interface window among them.
    dress_for_desktop(finestre_, dresser_);
    bind_events(finestre_, logic_, clock_);
}

void timer_application::start(const std::optional<QString> &sequence)
{
    auto &form = *finestre_.Form1;
    if (sequence)
        form.Text1->setText(*sequence);
    form.show();
    form.Command1->setFocus();
    ends_.emplace([this] { logic_.uscita(); }, [this] { logic_.ending(); });
}
