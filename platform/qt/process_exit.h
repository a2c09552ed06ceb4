#pragma once

// The program's end as the end of the process.

#include "program_exit.h"

// Leaves the process with status 0 without unwinding: no handler or wait
// further up the stack runs another step, and no static destructor runs while
// the toolkit's windows still exist.
class process_exit final : public program_exit
{
public:
    [[noreturn]] void end_program() override;
};
