#pragma once

// Qt's event loop as the program's event pump.

#include "event_pump.h"

class QSocketNotifier;

// Woken at the deadline by a kernel timer on the clock that boottime_clock
// reads, so deadlines are in its seconds and hold across a suspend of the
// machine.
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
