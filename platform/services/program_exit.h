#pragma once

// The end of the program, from any depth of nested handlers and waits.

class program_exit
{
public:
    virtual ~program_exit() = default;
    [[noreturn]] virtual void end_program() = 0;
};
