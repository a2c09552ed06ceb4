#pragma once

#include "elapsed_clock.h"
#include "event_pump.h"
#include "message_service.h"
#include "platform_services.h"
#include "program_exit.h"
#include "run_state.h"
#include "sound_service.h"
#include "stacking_service.h"
#include "timer_logic.h"
#include "window_set.h"

// The whole program on the real platform: its windows, its run state and the
// services they use. Constructed after the QApplication.
class timer_application
{
public:
    timer_application();

    // Shows the main window, centred, with the focus on "AVVIO".
    void start();

private:
    boottime_clock clock_;
    qt_event_pump pump_;
    looping_sound sound_;
    window_stacking stacking_;
    message_box messages_;
    process_exit exit_;
    platform_services services_;

    window_set finestre_;
    run_state state_;
    timer_logic logic_;
};
