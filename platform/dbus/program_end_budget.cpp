/*
 * Builds the budget on the first request and returns that same one afterwards.
 */
#include "program_end_budget.h"

program_end_budget::program_end_budget(const elapsed_clock &clock) : clock_(clock)
{
}

const exit_budget &program_end_budget::started()
{
    if (!budget_)
        budget_.emplace(clock_, exit_seconds);
    return *budget_;
}
