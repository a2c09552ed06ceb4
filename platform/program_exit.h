#pragma once

// Ends the program at once, from any depth of nested handlers and waits.
class program_exit
{
public:
    virtual ~program_exit() = default;
    [[noreturn]] virtual void end_program() = 0;
};

// Leaves the process with status 0 without unwinding: no handler or wait
// further up the stack runs another step, and no static destructor runs while
// the toolkit's windows still exist.
class process_exit final : public program_exit
{
public:
    [[noreturn]] void end_program() override;
};
