#pragma once

// The program on the real platform, its windows and its run state.

#include "boottime_clock.h"
#include "dbus_alert_notifier.h"
#include "end_hooks.h"
#include "looping_sound.h"
#include "message_box.h"
#include "platform_services.h"
#include "process_exit.h"
#include "program_end_budget.h"
#include "qt_event_pump.h"
#include "run_state.h"
#include "screen_waking.h"
#include "suspend_holds.h"
#include "timer_logic.h"
#include "window_dresser.h"
#include "window_set.h"
#include "window_showing.h"
#include "window_stacking.h"

#include <QString>

#include <optional>

// The whole program on the real platform: its windows, its run state and the
// services they use. Constructed after the QApplication.
class timer_application
{
public:
    timer_application();

    // Shows the main window, centred, with the focus on "AVVIO"; a sequence
    // given takes the place of the one the sequence box offers.
    void start(const std::optional<QString> &sequence = std::nullopt);

private:
    boottime_clock clock_;
    qt_event_pump pump_;
    looping_sound sound_;
    window_stacking stacking_;
    window_showing showing_;
    message_box messages_;
    process_exit exit_;
    program_end_budget end_{clock_};
    suspend_holds inhibitor_{end_};
    dbus_alert_notifier notifier_{end_};
    screen_waking screen_;
    platform_services services_;

    // Outlives the windows it dresses.
    window_dresser dresser_;
    window_set finestre_;
    run_state state_;
    timer_logic logic_;
    std::optional<end_hooks> ends_;
};
