#pragma once

#include <limits>

class QSocketNotifier;

// Hands pending window events to the toolkit from inside a handler, so a wait
// keeps every window usable. Handlers of those events run nested inside the
// call, each to its end.
class event_pump
{
public:
    static constexpr double no_deadline = std::numeric_limits<double>::infinity();

    virtual ~event_pump() = default;

    // Runs the pending events; when there are none, sleeps until the next one
    // arrives or the elapsed clock reaches the deadline, whichever comes first.
    virtual void wait_for_events(double deadline = no_deadline) = 0;
};

// The toolkit's own event loop, woken at the deadline by a kernel timer on the
// boot-time clock, so deadlines hold across a suspend of the machine.
class qt_event_pump final : public event_pump
{
public:
    qt_event_pump();
    ~qt_event_pump() override;

    void wait_for_events(double deadline) override;

private:
    void arm(double deadline);

    int timer_fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};
