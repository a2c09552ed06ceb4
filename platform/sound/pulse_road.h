#pragma once

#include "output_state.h"
#include "road_listener.h"

#include <pulse/pulseaudio.h>

class sound_stream;

// The alarm through the desktop's sound server (PulseAudio, or PipeWire's
// pulse server), on the thread of a libpulse main loop: a context kept from
// one alarm to the next, and one stream while a sound should ring. A server
// that goes or an output that goes is replaced within a second while it
// should; a server that cannot be reached at all at the start of a sound is
// told to the listener, and so is what the stream plays into: its sink and
// the stream itself, muted or at volume zero, as the stream starts and at
// every change to either while it plays.
class pulse_road
{
public:
    pulse_road(pa_mainloop_api *api, road_listener &listener);
    pulse_road(const pulse_road &) = delete;
    pulse_road &operator=(const pulse_road &) = delete;

    // Whether a sound of this rate and these channels can be played; the
    // module plays no other.
    static bool can_play(const sound_stream &sound);

    // Ends what plays and plays `sound`, which outlives the play.
    void play(sound_stream *sound);
    // Ends what plays, with nothing of it left at the server, and stops
    // trying; the context stays for the next alarm.
    void stop();

private:
    void settle();
    void connect();
    void open_stream();
    void drop_stream();
    void drop_context();
    void watch_output();
    void ask_output();
    void settle_output(vorlix_sound_output output);
    void unwatch_output();
    void arm_timer(pa_usec_t after);
    void cancel_timer();

    static void on_context_state(pa_context *context, void *self);
    static void on_stream_state(pa_stream *stream, void *self);
    static void on_writable(pa_stream *stream, size_t bytes, void *self);
    static void on_output_event(pa_context *context, pa_subscription_event_type_t event, uint32_t index,
                                void *self);
    static void on_input_info(pa_context *context, const pa_sink_input_info *info, int eol, void *self);
    static void on_sink_info(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void on_output_settled(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self);
    static void on_timer(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self);

    pa_mainloop_api *const api_;
    road_listener &listener_;
    sound_stream *sound_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    bool stream_played_ = false;
    // The stream as the server last told it, and the sink it then played
    // into, whose answer is awaited.
    output_stage input_;
    uint32_t sink_ = PA_INVALID_INDEX;
    // What the stream plays into, told once it has stood a moment.
    vorlix_sound_output settling_ = vorlix_sound_audible;
    pa_time_event *output_timer_ = nullptr;
    // The context was ready while this sound should ring: losing it now is
    // a server restarting, waited for, not a server missing.
    bool reached_ = false;
    pa_time_event *timer_ = nullptr;
};
