#pragma once

#include "elapsed_clock.h"
#include "event_pump.h"
#include "message_service.h"
#include "program_exit.h"
#include "sound_service.h"
#include "stacking_service.h"

// What the timer takes from the platform, handed in so tests can give it a
// fake clock and recording services.
struct platform_services
{
    const elapsed_clock &clock;
    event_pump &pump;
    sound_service &sound;
    stacking_service &stacking;
    message_service &messages;
    program_exit &exit;
};
