// The sound module: one thread, a libpulse threaded main loop, owns every
// call into libpulse. The program's thread only leaves a request in a slot
// and wakes the loop through an eventfd, so a play or a stop never waits on
// the sound server, whether it is absent, hung or restarting.

#include "sound_file.h"
#include "sound_module.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// How long the server may take to accept us or a stream before we give up
// on the connection, and how long to wait before trying an unreachable
// server again; the alarm comes back within a second of the server.
constexpr pa_usec_t answer_timeout = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t retry_delay = 500 * PA_USEC_PER_MSEC;
// What the stream asks the server to keep buffered: small, so that the
// alarm starts soon after the request and stops at once.
constexpr pa_usec_t buffered = 20 * PA_USEC_PER_MSEC;

// What the program last asked for: a file to loop, or silence (empty path).
struct request
{
    std::string path;
};

class sound_thread
{
public:
    sound_thread()
        : loop_(pa_threaded_mainloop_new()), api_(pa_threaded_mainloop_get_api(loop_)),
          wakeup_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        wakeup_event_ = api_->io_new(api_, wakeup_, PA_IO_EVENT_INPUT, &sound_thread::on_wakeup, this);
        pa_threaded_mainloop_set_name(loop_, "vorlix-sound");
        pa_threaded_mainloop_start(loop_);
    }

    // Called by the program's thread only.
    void post(std::string path)
    {
        delete pending_.exchange(new request{std::move(path)});
        const eventfd_t one = 1;
        (void)!write(wakeup_, &one, sizeof one);
    }

private:
    static void on_wakeup(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
    {
        eventfd_t count;
        (void)!read(fd, &count, sizeof count);
        static_cast<sound_thread *>(self)->take_request();
    }

    void take_request()
    {
        const std::unique_ptr<request> asked(pending_.exchange(nullptr));
        if (!asked)
            return;
        // Whatever played ends here, with nothing of it left at the server.
        drop_stream();
        sound_.reset();
        if (!asked->path.empty())
            sound_ = decode_sound_file(asked->path);
        position_ = 0;
        settle();
    }

    // Moves one step towards what is wanted: while a sound should ring, a
    // connected context and a stream playing it; otherwise no stream and
    // no timer, the context kept for the next alarm.
    void settle()
    {
        if (!sound_) {
            cancel_timer();
            return;
        }
        if (!context_) {
            connect();
            return;
        }
        if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
            // Still connecting, maybe from before the last stop: the
            // deadline runs from now.
            if (!timer_)
                arm_timer(answer_timeout);
            return;
        }
        if (!stream_) {
            open_stream();
            return;
        }
        if (pa_stream_get_state(stream_) == PA_STREAM_READY)
            cancel_timer();
    }

    void connect()
    {
        context_ = pa_context_new(api_, "Vorlix Timer_104");
        if (!context_) {
            arm_timer(retry_delay);
            return;
        }
        pa_context_set_state_callback(context_, &sound_thread::on_context_state, this);
        arm_timer(answer_timeout);
        // A timer starts no sound server of its own; the desktop has one.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_) {
            drop_context();
            arm_timer(retry_delay);
        }
    }

    static void on_context_state(pa_context *context, void *userdata)
    {
        auto *self = static_cast<sound_thread *>(userdata);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->settle();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // Lost or never reached: try again later while a sound should
            // ring; when none should, the next play connects.
            self->drop_context();
            if (self->sound_)
                self->arm_timer(retry_delay);
            break;
        default:
            break;
        }
    }

    void open_stream()
    {
        pa_sample_spec sample_format{PA_SAMPLE_FLOAT32NE, uint32_t(sound_->rate), uint8_t(sound_->channels)};
        pa_channel_map map;
        if (sound_->channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&sample_format)) {
            sound_.reset();
            settle();
            return;
        }
        // The file's own channel order, as WAV files define it.
        pa_channel_map_init_extend(&map, sample_format.channels, PA_CHANNEL_MAP_WAVEEX);
        stream_ = pa_stream_new(context_, "Allarme", &sample_format, &map);
        if (!stream_) {
            arm_timer(retry_delay);
            return;
        }
        stream_played_ = false;
        pa_stream_set_state_callback(stream_, &sound_thread::on_stream_state, this);
        pa_stream_set_write_callback(stream_, &sound_thread::on_writable, this);
        const uint32_t length = uint32_t(pa_usec_to_bytes(buffered, &sample_format));
        pa_buffer_attr attr{uint32_t(-1), length, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
        arm_timer(answer_timeout);
        // No device: the stream goes to the default output, and wherever the
        // server moves it, it stays.
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr) < 0) {
            drop_stream();
            arm_timer(retry_delay);
        }
    }

    static void on_stream_state(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<sound_thread *>(userdata);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            self->stream_played_ = true;
            self->settle();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED: {
            // Its output went, or the server ended it: a new stream on the
            // output that is now the default; at once if this one had
            // played, else after a pause, so that a server refusing every
            // stream is not asked without end.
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

    static void on_writable(pa_stream *stream, size_t bytes, void *userdata)
    {
        auto *self = static_cast<sound_thread *>(userdata);
        const std::vector<float> &samples = self->sound_->samples;
        const std::size_t frame = sizeof(float) * std::size_t(self->sound_->channels);
        while (bytes >= frame) {
            void *data = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
                return;
            size -= size % frame;
            auto *out = static_cast<float *>(data);
            for (std::size_t left = size / sizeof(float); left > 0;) {
                const std::size_t piece = std::min(left, samples.size() - self->position_);
                std::copy_n(samples.data() + self->position_, piece, out);
                out += piece;
                left -= piece;
                self->position_ = (self->position_ + piece) % samples.size();
            }
            if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= size;
        }
    }

    void drop_stream()
    {
        if (!stream_)
            return;
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
            // Not drained: what the server holds of the sound is dropped.
            if (pa_operation *flushing = pa_stream_flush(stream_, nullptr, nullptr))
                pa_operation_unref(flushing);
            pa_stream_disconnect(stream_);
        } else if (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
            pa_stream_disconnect(stream_);
        }
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }

    void drop_context()
    {
        drop_stream();
        if (!context_)
            return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }

    // One timer: the deadline of a connection or stream the server has not
    // yet answered, or the moment of the next try.
    void arm_timer(pa_usec_t after)
    {
        cancel_timer();
        timer_ = api_->time_new(api_, nullptr, &sound_thread::on_timer, this);
        timeval now;
        api_->time_restart(timer_, pa_timeval_add(pa_gettimeofday(&now), after));
    }

    void cancel_timer()
    {
        if (timer_) {
            api_->time_free(timer_);
            timer_ = nullptr;
        }
    }

    static void on_timer(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
    {
        auto *self = static_cast<sound_thread *>(userdata);
        self->cancel_timer();
        // A server that has not answered within the deadline is given up
        // on, and connected to anew.
        const bool waiting =
            (self->context_ && pa_context_get_state(self->context_) != PA_CONTEXT_READY)
            || (self->stream_ && pa_stream_get_state(self->stream_) != PA_STREAM_READY);
        if (waiting)
            self->drop_context();
        self->settle();
    }

    pa_threaded_mainloop *const loop_;
    pa_mainloop_api *const api_;
    const int wakeup_;
    pa_io_event *wakeup_event_ = nullptr;
    std::atomic<request *> pending_{nullptr};

    // Touched on the sound thread only.
    std::optional<decoded_sound> sound_;
    std::size_t position_ = 0;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    bool stream_played_ = false;
    pa_time_event *timer_ = nullptr;
};

sound_thread &the_thread()
{
    // Started at the first request and never ended: it runs until the
    // process goes, and ending it at exit could only delay the exit.
    static sound_thread *const thread = new sound_thread;
    return *thread;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void vorlix_sound_play(const char *path)
{
    the_thread().post(path);
}

__attribute__((visibility("default"))) void vorlix_sound_stop()
{
    the_thread().post({});
}
}
