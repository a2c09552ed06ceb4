#pragma once

// The holds on suspending a run takes: the desktop's and logind's.

#include "dbus_suspend_inhibitor.h"
#include "elapsed_clock.h"
#include "hold_outcome.h"
#include "logind_sleep_lock.h"
#include "suspend_inhibitor.h"

#include <memory>

// Each hold is asked of both at once: the desktop's inhibitor (the portal,
// else PowerManagement), which the desktop shows the person, and logind's
// sleep lock, which is the one that holds on every kind of session. Where
// logind's lock is not had, one line on stderr names every road that
// failed, once in the program's life; a desktop road missing beside a lock
// that holds is the way of a window manager's session, and no fault.
class suspend_holds final : public suspend_inhibitor
{
public:
    // All that the program's end may wait for the buses, leaving the rest of
    // its second to the process's own end.
    static constexpr double exit_seconds = 0.8;

    // The clock times the waits at the program's end.
    explicit suspend_holds(const elapsed_clock &clock);

    void hold(QWidget &window) override;
    void release() override;
    void release_before_exit() override;

private:
    struct outcomes;

    // What one road tells of a hold, noted in its place among the outcomes.
    hold_outcome noted_in(const std::shared_ptr<outcomes> &said, QString outcomes::*road);
    void heard(const outcomes &heard);

    const elapsed_clock &clock_;
    logind_sleep_lock logind_;
    dbus_suspend_inhibitor desktop_;
    bool told_ = false;
};
