#pragma once

// The sleep lock of the system's login manager, logind, which is what
// suspends the machine: on idle, at a desktop's request or from a menu.

#include "bus_events.h"
#include "hold_outcome.h"

#include <QTimer>

#include <list>
#include <memory>

struct sd_bus;
struct sd_bus_message;

// Takes a lock on sleeping alone from org.freedesktop.login1 on the system
// bus, in block mode: never on idling, so the screen may still blank and
// lock, nor on the lid's switch, which stays the person's. The lock is a
// file descriptor; closing it gives the lock up.
//
// The system bus is reached through sd-bus on the window thread's event
// loop, never through Qt's D-Bus: Qt makes every connection on its one D-Bus
// thread, which a bus that hangs while being connected holds for good, and
// with it every call of the session bus. Nothing here waits: a bus that has
// not answered a new connection within a second is taken, for that hold, as
// absent, and the next hold connects anew.
class logind_sleep_lock
{
public:
    // The time a new connection has to be answered.
    static constexpr int answer_ms = 1000;

    logind_sleep_lock();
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

    bool connected();
    void unanswered();
    void drop_bus();
    void answered(lock &asked, sd_bus_message *reply);
    void close(const std::shared_ptr<lock> &held);

    sd_bus *bus_ = nullptr;
    std::unique_ptr<bus_events> events_;
    // Runs out when a new connection has had its time to be answered.
    QTimer answer_due_;
    // Asked for and not yet given up.
    std::list<std::shared_ptr<lock>> locks_;
    // The one the next release gives up.
    std::shared_ptr<lock> current_;
};
