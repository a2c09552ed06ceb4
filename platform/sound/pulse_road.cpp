#include "pulse_road.h"

#include "sound_stream.h"

namespace {

// How long the server may take to accept us or a stream before we give up
// on the connection, and how long to wait before trying an unreachable
// server again; the alarm comes back within a second of the server.
constexpr pa_usec_t answer_timeout = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t retry_delay = 500 * PA_USEC_PER_MSEC;
// What the stream asks the server to keep buffered: small, so that the
// alarm starts soon after the request and stops at once.
constexpr pa_usec_t buffered = 20 * PA_USEC_PER_MSEC;
// How long what a stream plays into must stand before it is told: PipeWire
// shows a new stream at volume zero until its session manager has given it
// its volume, some milliseconds later.
constexpr pa_usec_t output_settles = 200 * PA_USEC_PER_MSEC;

pa_sample_spec sample_format(const sound_stream &sound)
{
    return {PA_SAMPLE_FLOAT32NE, uint32_t(sound.rate()), uint8_t(sound.channels())};
}

} // namespace

pulse_road::pulse_road(pa_mainloop_api *api, road_listener &listener) : api_(api), listener_(listener) {}

bool pulse_road::can_play(const sound_stream &sound)
{
    const pa_sample_spec format = sample_format(sound);
    return sound.channels() <= PA_CHANNELS_MAX && pa_sample_spec_valid(&format);
}

void pulse_road::play(sound_stream *sound)
{
    drop_stream();
    sound_ = sound;
    reached_ = context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
    settle();
}

void pulse_road::stop()
{
    sound_ = nullptr;
    drop_stream();
    cancel_timer();
}

// Moves one step towards what is wanted: while a sound should ring, a
// connected context and a stream playing it; otherwise no stream and no
// timer, the context kept for the next alarm.
void pulse_road::settle()
{
    if (!sound_) {
        stop();
        return;
    }
    if (!context_) {
        connect();
        return;
    }
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        // Still connecting, maybe from before the last stop: the deadline
        // runs from now.
        if (!timer_)
            arm_timer(answer_timeout);
        return;
    }
    reached_ = true;
    if (!stream_) {
        open_stream();
        return;
    }
    if (pa_stream_get_state(stream_) == PA_STREAM_READY)
        cancel_timer();
}

void pulse_road::connect()
{
    // Named as mixers show the program, with its icon; a server's stream
    // restore keeps the alarm's volume and mute by these names too.
    if (pa_proplist *names = pa_proplist_new()) {
        pa_proplist_sets(names, PA_PROP_APPLICATION_NAME, "Vorlix Timer_104");
        pa_proplist_sets(names, PA_PROP_APPLICATION_ID, "vorlix-timer");
        pa_proplist_sets(names, PA_PROP_APPLICATION_ICON_NAME, "vorlix-timer");
        context_ = pa_context_new_with_proplist(api_, "Vorlix Timer_104", names);
        pa_proplist_free(names);
    }
    if (!context_) {
        arm_timer(retry_delay);
        return;
    }
    pa_context_set_state_callback(context_, &pulse_road::on_context_state, this);
    arm_timer(answer_timeout);
    // A timer starts no sound server of its own; the desktop has one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_) {
        drop_context();
        arm_timer(retry_delay);
        if (!reached_)
            listener_.server_unreachable();
    }
}

void pulse_road::on_context_state(pa_context *context, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        self->settle();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // Lost or never reached: tried again later while a sound should
        // ring; when none should, the next play connects.
        self->drop_context();
        if (self->sound_) {
            self->arm_timer(retry_delay);
            if (!self->reached_)
                self->listener_.server_unreachable();
        }
        break;
    default:
        break;
    }
}

void pulse_road::open_stream()
{
    const pa_sample_spec format = sample_format(*sound_);
    // The file's own channel order, as WAV files define it.
    pa_channel_map map;
    pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_WAVEEX);
    stream_ = pa_stream_new(context_, "Allarme", &format, &map);
    if (!stream_) {
        arm_timer(retry_delay);
        return;
    }
    stream_played_ = false;
    pa_stream_set_state_callback(stream_, &pulse_road::on_stream_state, this);
    pa_stream_set_write_callback(stream_, &pulse_road::on_writable, this);
    const uint32_t length = uint32_t(pa_usec_to_bytes(buffered, &format));
    pa_buffer_attr attr{uint32_t(-1), length, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
    arm_timer(answer_timeout);
    // No device: the stream goes to the default output, and wherever the
    // server moves it, it stays.
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr)
        < 0) {
        drop_stream();
        arm_timer(retry_delay);
    }
}

void pulse_road::on_stream_state(pa_stream *stream, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        self->stream_played_ = true;
        self->watch_output();
        self->settle();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: {
        // Its output went, or the server ended it: a new stream on the
        // output that is now the default; at once if this one had played,
        // else after a pause, so that a server refusing every stream is not
        // asked without end.
        const bool played = self->stream_played_;
        self->drop_stream();
        if (played)
            self->settle();
        else
            self->arm_timer(retry_delay);
        break;
    }
    default:
        break;
    }
}

void pulse_road::on_writable(pa_stream *stream, size_t bytes, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    if (!self->sound_)
        return;
    const std::size_t frame = sizeof(float) * std::size_t(self->sound_->channels());
    while (bytes >= frame) {
        // Decoded straight into the server's buffer: no copy of the sound
        // is kept but what the server holds.
        void *data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
            return;
        size -= size % frame;
        if (size == 0 || !self->sound_->read_looping(static_cast<float *>(data), sf_count_t(size / frame))) {
            pa_stream_cancel_write(stream);
            if (size == 0)
                return;
            // The file is gone or changed: the sound ends, outside this
            // callback of the stream it ends.
            self->sound_ = nullptr;
            self->arm_timer(0);
            return;
        }
        if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size;
    }
}

// While a stream plays, the server tells every change to a sink or a
// stream, and the ones this stream goes through are asked about anew. The
// person's mute and volume are only ever read.
void pulse_road::watch_output()
{
    pa_context_set_subscribe_callback(context_, &pulse_road::on_output_event, this);
    if (pa_operation *watching = pa_context_subscribe(
            context_, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT), nullptr,
            nullptr))
        pa_operation_unref(watching);
    ask_output();
}

void pulse_road::ask_output()
{
    if (pa_operation *asking =
            pa_context_get_sink_input_info(context_, pa_stream_get_index(stream_), &pulse_road::on_input_info, this))
        pa_operation_unref(asking);
}

void pulse_road::on_output_event(pa_context *, pa_subscription_event_type_t event, uint32_t index, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    if (!self->stream_ || pa_stream_get_state(self->stream_) != PA_STREAM_READY
        || (event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
        return;
    const int facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    // A move to another sink is a change of the stream.
    if ((facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT && index == pa_stream_get_index(self->stream_))
        || (facility == PA_SUBSCRIPTION_EVENT_SINK && index == self->sink_))
        self->ask_output();
}

// Answers about a stream or a sink that this alarm no longer plays through
// are dropped; a newer question is on its way.
void pulse_road::on_input_info(pa_context *context, const pa_sink_input_info *info, int eol, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    if (eol || !info || !self->stream_ || pa_stream_get_state(self->stream_) != PA_STREAM_READY
        || info->index != pa_stream_get_index(self->stream_))
        return;
    self->input_ = pulse_stage(info->mute, info->volume);
    self->sink_ = info->sink;
    if (pa_operation *asking = pa_context_get_sink_info_by_index(context, info->sink, &pulse_road::on_sink_info, self))
        pa_operation_unref(asking);
}

void pulse_road::on_sink_info(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    if (eol || !info || !self->stream_ || info->index != self->sink_)
        return;
    const output_stage stages[] = {pulse_stage(info->mute, info->volume), self->input_};
    self->settle_output(output_through(stages));
}

void pulse_road::settle_output(vorlix_sound_output output)
{
    settling_ = output;
    if (!output_timer_)
        output_timer_ = api_->time_new(api_, nullptr, &pulse_road::on_output_settled, this);
    timeval now;
    if (output_timer_)
        api_->time_restart(output_timer_, pa_timeval_add(pa_gettimeofday(&now), output_settles));
}

void pulse_road::on_output_settled(pa_mainloop_api *api, pa_time_event *timer, const struct timeval *, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    api->time_free(timer);
    self->output_timer_ = nullptr;
    self->listener_.output_known(self->settling_);
}

void pulse_road::unwatch_output()
{
    sink_ = PA_INVALID_INDEX;
    if (output_timer_) {
        api_->time_free(output_timer_);
        output_timer_ = nullptr;
    }
}

void pulse_road::drop_stream()
{
    if (!stream_)
        return;
    unwatch_output();
    if (pa_context_get_state(context_) == PA_CONTEXT_READY)
        if (pa_operation *unwatching = pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr))
            pa_operation_unref(unwatching);
    if (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
        // Disconnected before the server has told its number, a stream
        // would end on our side only and live on at the server, whose
        // answer may take a second when streams come fast: the connection
        // goes with it, which ends it there at once. The next alarm
        // connects anew.
        drop_context();
        return;
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
        // Not drained: what the server holds of the sound is dropped.
        if (pa_operation *flushing = pa_stream_flush(stream_, nullptr, nullptr))
            pa_operation_unref(flushing);
        pa_stream_disconnect(stream_);
    }
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

void pulse_road::drop_context()
{
    unwatch_output();
    if (stream_) {
        // The server ends a client's streams with its connection.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

// One timer: the deadline of a connection or stream the server has not yet
// answered, or the moment of the next try.
void pulse_road::arm_timer(pa_usec_t after)
{
    cancel_timer();
    timer_ = api_->time_new(api_, nullptr, &pulse_road::on_timer, this);
    timeval now;
    api_->time_restart(timer_, pa_timeval_add(pa_gettimeofday(&now), after));
}

void pulse_road::cancel_timer()
{
    if (timer_) {
        api_->time_free(timer_);
        timer_ = nullptr;
    }
}

void pulse_road::on_timer(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
{
    auto *self = static_cast<pulse_road *>(userdata);
    self->cancel_timer();
    if (!self->sound_) {
        // The file read no more while it played.
        self->stop();
        self->listener_.sound_ended();
        return;
    }
    // A server that has not answered within the deadline is given up on,
    // and connected to anew.
    const bool waiting = (self->context_ && pa_context_get_state(self->context_) != PA_CONTEXT_READY)
                         || (self->stream_ && pa_stream_get_state(self->stream_) != PA_STREAM_READY);
    if (waiting)
        self->drop_context();
    self->settle();
}
