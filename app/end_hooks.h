#pragma once

// The program's other ends, ended as "FINE" ends it.

#include <QSocketNotifier>

#include <functional>
#include <memory>

// Keeps SIGTERM, SIGHUP and SIGINT from ending the process on their own:
// called before any thread starts, so that every thread leaves them to the
// event loop's signal file descriptor.
void block_end_signals();

// A logout, a kill or a closed terminal (SIGTERM, SIGHUP, SIGINT), read on
// the event loop, ends the program as "FINE" does. A process leaving
// through exit(), as the toolkit's X11 platform leaves on a broken
// connection to the X server, first does all that "FINE" does but leaving:
// only SIGKILL, or a toolkit that leaves by _exit(), leaves a notification.
// One at a time.
class end_hooks
{
public:
    // `fine` ends the program and never returns; `ending` does what it does
    // but leaving. Made once the windows are up, so that Qt has made its
    // D-Bus and the rest that `ending` uses, which exit() takes down only
    // after the hook.
    end_hooks(std::function<void()> fine, std::function<void()> ending);
    ~end_hooks();

    end_hooks(const end_hooks &) = delete;
    end_hooks &operator=(const end_hooks &) = delete;

private:
    static void at_exit();

    std::function<void()> fine_;
    std::function<void()> ending_;
    int signals_ = -1;
    std::unique_ptr<QSocketNotifier> signalled_;
};
