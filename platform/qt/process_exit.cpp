/*
 * Ends the process directly, skipping exit handlers.
 */
#include "process_exit.h"

#include <cstdio>
#include <unistd.h>

void process_exit::end_program()
{
    // _exit would discard unwritten stdio buffers.
    std::fflush(nullptr);
    ::_exit(0);
}
