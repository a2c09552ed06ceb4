#pragma once

#include "sound_module.h"

// What a road to the speakers tells the sound thread that drives it, on
// that thread.
class road_listener
{
public:
    // The file read no more while it played: the alarm's sound ends.
    virtual void sound_ended() = 0;
    // No sound server could be reached for the sound being played.
    virtual void server_unreachable() = 0;
    // What the sound plays into, when first known and whenever it may
    // have changed while it rings.
    virtual void output_known(vorlix_sound_output output) = 0;

protected:
    ~road_listener() = default;
};
