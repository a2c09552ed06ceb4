#pragma once

#include "alsa_road.h"
#include "pulse_road.h"
#include "road_listener.h"
#include "sound_stream.h"

#include <pulse/thread-mainloop.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// What the program last asked for: the files to try in turn, or silence.
struct sound_request
{
    std::vector<std::string> paths;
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
    static sound_thread *start();

    // Called by the program's thread only; `asked` is a new request or
    // &stopping.
    void post(sound_request *asked);

private:
    sound_thread(pa_threaded_mainloop *loop, int wakeup);
    static void discard(sound_request *asked);
    static void on_wakeup(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self);
    void take_request();

    void sound_ended() override;
    void server_unreachable() override;

    pa_threaded_mainloop *const loop_;
    pa_mainloop_api *const api_;
    const int wakeup_;
    pa_io_event *wakeup_event_ = nullptr;
    std::atomic<sound_request *> pending_{nullptr};

    // Touched on the sound thread only.
    std::unique_ptr<sound_stream> sound_;
    pulse_road pulse_;
    alsa_road alsa_;
    // Silence on both roads is told once in the process's life.
    bool told_silent_ = false;
};
