#include "program_end_budget.h"

namespace {

// All that the program's end may wait for the buses, leaving the rest of
// its second to the process's own end.
constexpr double exit_seconds = 0.8;

} // namespace

program_end_budget::program_end_budget(const elapsed_clock &clock) : clock_(clock)
{
}

const exit_budget &program_end_budget::started()
{
    if (!budget_)
        budget_.emplace(clock_, exit_seconds);
    return *budget_;
}
