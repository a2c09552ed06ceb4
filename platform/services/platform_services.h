#pragma once

// Everything the timer takes from the platform, in one bundle.

#include "alert_notifier.h"
#include "elapsed_clock.h"
#include "event_pump.h"
#include "message_service.h"
#include "program_exit.h"
#include "screen_waker.h"
#include "showing_service.h"
#include "sound_service.h"
#include "stacking_service.h"
#include "suspend_inhibitor.h"

// Handed in, so tests can give the timer a fake clock and recording services.
struct platform_services
{
    const elapsed_clock &clock;
    event_pump &pump;
    sound_service &sound;
    stacking_service &stacking;
    showing_service &showing;
    message_service &messages;
    program_exit &exit;
    suspend_inhibitor &inhibitor;
    alert_notifier &notifier;
    screen_waker &screen;
};
