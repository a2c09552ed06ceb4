#pragma once

// The sleep lock of the system's login manager, logind, which is what
// suspends the machine: on idle, at a desktop's request or from a menu.

#include "hold_outcome.h"

#include <QObject>

#include <list>
#include <memory>

class QDBusMessage;

// Takes a lock on sleeping alone from org.freedesktop.login1 on the system
// bus, in block mode: never on idling, so the screen may still blank and
// lock, nor on the lid's switch, which stays the person's. The lock is a
// file descriptor; closing it gives the lock up. Every call is asynchronous.
class logind_sleep_lock
{
public:
    logind_sleep_lock() = default;
    ~logind_sleep_lock();

    // Tells `told` whether logind granted the lock, once it has answered.
    void hold(hold_outcome told);
    // Gives up the latest lock; one still being granted, once granted. At
    // the program's end nothing is waited for: the kernel closes the
    // descriptor with the process, and the bus drops one still on its way
    // to it with the message.
    void release();

    logind_sleep_lock(const logind_sleep_lock &) = delete;
    logind_sleep_lock &operator=(const logind_sleep_lock &) = delete;

private:
    struct lock;

    void answered(const std::shared_ptr<lock> &asked, const QDBusMessage &reply);
    void close(const std::shared_ptr<lock> &held);

    // Asked for and not yet given up.
    std::list<std::shared_ptr<lock>> locks_;
    // The one the next release gives up.
    std::shared_ptr<lock> current_;
    // Parent of the watchers of the answers still to come.
    QObject replies_;
};
