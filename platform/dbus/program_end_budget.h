#pragma once

// The one budget of the program's end, for every part that waits on a bus
// then.

#include "elapsed_clock.h"
#include "exit_budget.h"

#include <optional>

// The notification's close and the holds' release share one budget, so
// that their waits cannot add up past it: it starts with the first wait of
// the end, whichever part waits first.
class program_end_budget
{
public:
    // All that the program's end may wait for the buses, leaving the rest of
    // its second to the process's own end.
    static constexpr double exit_seconds = 0.8;
    // What a wait at the end keeps back for the round trip to the session
    // bus that ends it, so that the bus has read all that was sent before.
    static constexpr double round_trip_share = 0.2;

    explicit program_end_budget(const elapsed_clock &clock);

    const exit_budget &started();

private:
    const elapsed_clock &clock_;
    std::optional<exit_budget> budget_;
};
