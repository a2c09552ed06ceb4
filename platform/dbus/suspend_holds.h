#pragma once

// The holds on suspending a run takes: the desktop's and logind's.

#include "dbus_suspend_inhibitor.h"
#include "hold_outcome.h"
#include "logind_sleep_lock.h"
#include "program_end_budget.h"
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
    // The budget times the waits at the program's end.
    explicit suspend_holds(program_end_budget &end);

    void hold(QWidget &window) override;
    void release() override;
    void release_before_exit() override;

private:
    struct outcomes;

    // What one road tells of a hold, noted in its place among the outcomes.
    hold_outcome noted_in(const std::shared_ptr<outcomes> &said, QString outcomes::*road);
    void heard(const outcomes &heard);

    program_end_budget &end_;
    logind_sleep_lock logind_;
    dbus_suspend_inhibitor desktop_;
    bool told_ = false;
};
