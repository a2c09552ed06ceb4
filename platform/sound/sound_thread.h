#pragma once

#include "alsa_road.h"
#include "pulse_road.h"
#include "road_listener.h"
#include "sound_stream.h"

#include <pulse/thread-mainloop.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the program last asked for: the files to try in turn, or silence.
struct sound_request
{
    std::vector<std::string> paths;
};

// Where the module tells what an alarm plays into: set by the program's
// thread, called on the sound thread.
class output_teller
{
public:
    using told_function = void (*)(vorlix_sound_output, void *);
    // Once it returns, no call of the one before is under way.
    void set(told_function told, void *data);
    void tell(vorlix_sound_output output);

private:
    std::mutex lock_;
    told_function told_ = nullptr;
    void *data_ = nullptr;
};

// The sound module's one thread, a libpulse threaded main loop, which owns
// every call into libpulse and libasound and every read of the file. The
// program's thread only leaves a request in a slot and wakes the loop
// through an eventfd, so a play or a stop never waits on a sound server or
// a device, whether absent, hung or restarting. Each alarm goes to the
// sound server; where none can be reached, to ALSA's default device, and
// the next alarm tries the server again.
class sound_thread final : private road_listener
{
public:
    // A stop is this one request, never allocated, so that even without
    // memory the program can end a sound.
    static sound_request stopping;

    // The thread, running; nothing when memory, a descriptor or a thread
    // cannot be had.
    static sound_thread *start(output_teller &teller);

    // Called by the program's thread only; `asked` is a new request or
    // &stopping.
    void post(sound_request *asked);

private:
    sound_thread(pa_threaded_mainloop *loop, int wakeup, output_teller &teller);
    static void discard(sound_request *asked);
    static void on_wakeup(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self);
    void take_request();

    void sound_ended() override;
    void server_unreachable() override;
    void output_known(vorlix_sound_output output) override;

    pa_threaded_mainloop *const loop_;
    pa_mainloop_api *const api_;
    const int wakeup_;
    pa_io_event *wakeup_event_ = nullptr;
    std::atomic<sound_request *> pending_{nullptr};
    output_teller &teller_;

    // Touched on the sound thread only.
    std::unique_ptr<sound_stream> sound_;
    pulse_road pulse_;
    alsa_road alsa_;
    // Silence on both roads is told once in the process's life.
    bool told_silent_ = false;
    // What this alarm was last told to play into: each alarm tells it
    // once, and then its changes.
    std::optional<vorlix_sound_output> told_output_;
};
