#pragma once

#include "sound_module.h"

#include <alsa/asoundlib.h>
#include <pulse/volume.h>

#include <span>

// One stage the alarm passes through on its way out: the server's sink,
// the program's own stream, a mixer element of the device.
struct output_stage
{
    // Its mute is on, or its playback switch off on every channel.
    bool switched_off = false;
    // Every channel's volume at silence: a channel still up is heard.
    bool silent = false;
};

// What the alarm plays into, from every stage it passes: muted where any
// stage is switched off (the first thing the person has to undo), else at
// volume zero where any stage is silent, else audible.
vorlix_sound_output output_through(std::span<const output_stage> stages);

// A sink or a sink input: its mute, and its volume at PA_VOLUME_MUTED on
// every channel.
output_stage pulse_stage(bool muted, const pa_cvolume &volume);

// A mixer element: its playback switch off on every channel, where it has
// one, and its playback volume at the bottom of its range on every
// channel, where it has one.
output_stage alsa_stage(snd_mixer_elem_t *element);
