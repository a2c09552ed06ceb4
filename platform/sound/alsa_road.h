#pragma once

#include "road_listener.h"

#include <alsa/asoundlib.h>
#include <pulse/mainloop-api.h>

#include <string>
#include <vector>

class sound_stream;

// The alarm through ALSA's default device, for a desktop without a sound
// server: the device's descriptors watched by the sound thread's own main
// loop, so that it never waits on the device, and the file decoded a
// period at a time into what the device asks for. While it plays, the
// default device's mixer is watched the same way, and what it says of the
// switches and volumes the sound goes through is told to the listener.
class alsa_road
{
public:
    alsa_road(pa_mainloop_api *api, road_listener &listener);
    ~alsa_road();
    alsa_road(const alsa_road &) = delete;
    alsa_road &operator=(const alsa_road &) = delete;

    // Ends what plays and plays `sound`, which outlives the play; false,
    // with why(), when the device cannot be opened for it.
    bool play(sound_stream *sound);
    // Ends what plays at once, and closes the device.
    void stop();
    bool playing() const { return pcm_ != nullptr; }
    const std::string &why() const { return why_; }

private:
    bool fail(int error);
    void fill();
    void watch_mixer();
    bool open_mixer();
    void close_mixer();
    void tell_output();
    static void on_ready(pa_mainloop_api *, pa_io_event *event, int fd, pa_io_event_flags_t flags,
                         void *self);
    static void on_mixer(pa_mainloop_api *, pa_io_event *event, int fd, pa_io_event_flags_t flags,
                         void *self);

    pa_mainloop_api *const api_;
    road_listener &listener_;
    sound_stream *sound_ = nullptr;
    snd_pcm_t *pcm_ = nullptr;
    std::vector<pollfd> descriptors_;
    std::vector<pa_io_event *> events_;
    std::vector<float> block_;
    snd_pcm_uframes_t period_ = 0;
    snd_mixer_t *mixer_ = nullptr;
    std::vector<pollfd> mixer_descriptors_;
    std::vector<pa_io_event *> mixer_events_;
    std::string why_;
};
