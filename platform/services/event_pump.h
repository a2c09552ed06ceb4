#pragma once

// The event pump the waits run on, so every window stays usable during them.

#include <limits>

// Hands pending window events to the toolkit from inside a handler. Handlers
// of those events run nested inside the call, each to its end.
class event_pump
{
public:
    static constexpr double no_deadline = std::numeric_limits<double>::infinity();

    virtual ~event_pump() = default;

    // Runs the pending events; when there are none, sleeps until the next one
    // arrives or the elapsed clock reaches the deadline, whichever comes first.
    virtual void wait_for_events(double deadline = no_deadline) = 0;
};
