/*
 * Reduces PulseAudio and ALSA mute and volume readings to the same two flags per stage, then folds
 * a list of stages into one answer.
 */
#include "output_state.h"

vorlix_sound_output output_through(std::span<const output_stage> stages)
{
    bool silent = false;
    for (const output_stage &stage : stages) {
        if (stage.switched_off)
            return vorlix_sound_muted;
        // No early return here, since a later stage may be switched off: silent then off gives
        // muted, not volume zero.
        silent = silent || stage.silent;
    }
    return silent ? vorlix_sound_volume_zero : vorlix_sound_audible;
}

output_stage pulse_stage(bool muted, const pa_cvolume &volume)
{
    // An invalid volume counts as not silent.
    return {muted, pa_cvolume_valid(&volume) && pa_cvolume_is_muted(&volume)};
}

namespace {

// Whether `holds` is true of every playback channel the element has.
template<typename Holds>
bool every_channel(snd_mixer_elem_t *element, Holds holds)
{
    // Stays false for an element without playback channels, which would otherwise pass as off or
    // silent.
    bool any = false;
    for (int number = 0; number <= SND_MIXER_SCHN_LAST; ++number) {
        const auto channel = snd_mixer_selem_channel_id_t(number);
        if (!snd_mixer_selem_has_playback_channel(element, channel))
            continue;
        any = true;
        if (!holds(channel))
            return false;
    }
    return any;
}

} // namespace

output_stage alsa_stage(snd_mixer_elem_t *element)
{
    output_stage stage;
    if (snd_mixer_selem_has_playback_switch(element))
        stage.switched_off = every_channel(element, [&](snd_mixer_selem_channel_id_t channel) {
            // A failed read counts as on, so one unreadable channel keeps the stage from being
            // switched off.
            int on = 1;
            return snd_mixer_selem_get_playback_switch(element, channel, &on) == 0 && !on;
        });
    long lowest = 0, highest = 0;
    // With lowest equal to highest, every reading would look silent, so such a range is skipped.
    if (snd_mixer_selem_has_playback_volume(element)
        && snd_mixer_selem_get_playback_volume_range(element, &lowest, &highest) == 0 && lowest < highest)
        stage.silent = every_channel(element, [&](snd_mixer_selem_channel_id_t channel) {
            long volume = 0;
            return snd_mixer_selem_get_playback_volume(element, channel, &volume) == 0 && volume <= lowest;
        });
    return stage;
}
