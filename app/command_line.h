#pragma once

// The program's command line, read before Qt's window system is chosen.

#include <QString>

#include <optional>

// What the command line asks of the program.
struct command_line
{
    // Set when the program ends at once with this status, its answer
    // written: 0 after the usage or the version on stdout, 1 when that could
    // not be written, 2 after a refusal on stderr.
    std::optional<int> exit_status;
    // The sequence box's text at start, when one is given.
    std::optional<QString> sequence;
};

// Reads --help, --version and the one sequence, and answers the first two
// and anything refused. Qt's own options, with their values, are let by for
// the QApplication, which takes them out of argv itself.
command_line read_command_line(int argc, char **argv);
