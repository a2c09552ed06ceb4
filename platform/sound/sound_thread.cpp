// The sound module: one thread, a libpulse threaded main loop, owns every
// call into libpulse. The program's thread only leaves a request in a slot
// and wakes the loop through an eventfd, so a play or a stop never waits on
// the sound server, whether it is absent, hung or restarting. The file is
// read as it plays, a block at a time, so neither its length nor a failure
// of memory or of the file can hold up or end the program: at worst that
// alarm is silent.

#include "sound_file.h"
#include "sound_module.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <vector>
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

// What the program last asked for: the files to try in turn, or silence.
struct request
{
    std::vector<std::string> paths;
};

// A stop is this one request, never allocated, so that even without memory
// the program can end a sound.
request stopping;

class sound_thread
{
public:
    // The thread, running; nothing when memory, a descriptor or a thread
    // cannot be had.
    static sound_thread *start()
    {
        pa_threaded_mainloop *const loop = pa_threaded_mainloop_new();
        if (!loop)
            return nullptr;
        const int wakeup = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        auto *thread = wakeup < 0 ? nullptr : new (std::nothrow) sound_thread(loop, wakeup);
        if (thread && thread->wakeup_event_ && pa_threaded_mainloop_start(loop) == 0)
            return thread;
        if (thread)
            thread->api_->io_free(thread->wakeup_event_);
        delete thread;
        if (wakeup >= 0)
            close(wakeup);
        pa_threaded_mainloop_free(loop);
        return nullptr;
    }

    // Called by the program's thread only; `asked` is a new request or
    // &stopping.
    void post(request *asked)
    {
        discard(pending_.exchange(asked));
        const eventfd_t one = 1;
        (void)!write(wakeup_, &one, sizeof one);
    }

private:
    sound_thread(pa_threaded_mainloop *loop, int wakeup)
        : loop_(loop), api_(pa_threaded_mainloop_get_api(loop)), wakeup_(wakeup)
    {
        wakeup_event_ = api_->io_new(api_, wakeup_, PA_IO_EVENT_INPUT, &sound_thread::on_wakeup, this);
        pa_threaded_mainloop_set_name(loop_, "vorlix-sound");
    }

    static void discard(request *asked)
    {
        if (asked != &stopping)
            delete asked;
    }

    static void on_wakeup(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
    {
        eventfd_t count;
        (void)!read(fd, &count, sizeof count);
        static_cast<sound_thread *>(self)->take_request();
    }

    void take_request()
    {
        request *const asked = pending_.exchange(nullptr);
        if (!asked)
            return;
        // Whatever played ends here, with nothing of it left at the server.
        drop_stream();
        sound_.reset();
        try {
            for (const std::string &path : asked->paths) {
                // One that exists but cannot be played gives way to the next.
                sound_ = sound_stream::open(path);
                if (sound_ && playable(*sound_))
                    break;
                sound_.reset();
            }
        } catch (...) {
            // Out of memory: this alarm is silent, the next one tries again.
            sound_.reset();
        }
        discard(asked);
        settle();
    }

    static pa_sample_spec sample_format(const sound_stream &sound)
    {
        return {PA_SAMPLE_FLOAT32NE, uint32_t(sound.rate()), uint8_t(sound.channels())};
    }

    static bool playable(const sound_stream &sound)
    {
        const pa_sample_spec format = sample_format(sound);
        return sound.channels() <= PA_CHANNELS_MAX && pa_sample_spec_valid(&format);
    }

    // Moves one step towards what is wanted: while a sound should ring, a
    // connected context and a stream playing it; otherwise no stream and
    // no timer, the context kept for the next alarm.
    void settle()
    {
        if (!sound_) {
            drop_stream();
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
        pa_stream_set_state_callback(stream_, &sound_thread::on_stream_state, this);
        pa_stream_set_write_callback(stream_, &sound_thread::on_writable, this);
        const uint32_t length = uint32_t(pa_usec_to_bytes(buffered, &format));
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
        if (!self->sound_)
            return;
        const std::size_t frame = sizeof(float) * std::size_t(self->sound_->channels());
        while (bytes >= frame) {
            // Decoded straight into the server's buffer: no copy of the
            // sound is kept but what the server holds.
            void *data = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
                return;
            size -= size % frame;
            if (size == 0 || !self->sound_->read_looping(static_cast<float *>(data), sf_count_t(size / frame))) {
                pa_stream_cancel_write(stream);
                if (size == 0)
                    return;
                // The file is gone or changed: the sound ends, outside
                // this callback of the stream it ends.
                self->sound_.reset();
                self->arm_timer(0);
                return;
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
    std::unique_ptr<sound_stream> sound_;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    bool stream_played_ = false;
    pa_time_event *timer_ = nullptr;
};

sound_thread *the_thread()
{
    // Started at the first request and never ended: it runs until the
    // process goes, and ending it at exit could only delay the exit. One
    // that could not start is tried again at the next request.
    static sound_thread *thread = nullptr;
    if (!thread)
        thread = sound_thread::start();
    return thread;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void vorlix_sound_play_first(const char *const *paths)
{
    sound_thread *const thread = the_thread();
    if (!thread)
        return;
    try {
        auto asked = std::make_unique<request>();
        for (; *paths; ++paths)
            asked->paths.emplace_back(*paths);
        thread->post(asked.release());
    } catch (...) {
        // No memory for the request: at least what played ends.
        thread->post(&stopping);
    }
}

__attribute__((visibility("default"))) void vorlix_sound_stop()
{
    if (sound_thread *const thread = the_thread())
        thread->post(&stopping);
}
}
