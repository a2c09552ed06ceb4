/*
 * Carries a play or stop from the program's thread to the sound thread, and news of the output
 * back. The request waits in a one-place slot while an eventfd wakes the libpulse loop, which ends
 * the current sound and hands the first playable file to the server road. Reports from the roads
 * arrive through the listener calls, which may move the sound to ALSA or end it.
 */
#include "sound_thread.h"

#include <cstdio>
#include <new>
#include <sys/eventfd.h>
#include <unistd.h>

sound_request sound_thread::stopping;

void output_teller::set(told_function told, void *data)
{
    const std::lock_guard held(lock_);
    told_ = told;
    data_ = data;
}

void output_teller::tell(vorlix_sound_output output)
{
    // Held through the call, so that set() waits for one under way; the function told must
    // therefore not call set() itself.
    const std::lock_guard held(lock_);
    if (told_)
        told_(output, data_);
}

sound_thread *sound_thread::start(output_teller &teller)
{
    pa_threaded_mainloop *const loop = pa_threaded_mainloop_new();
    if (!loop)
        return nullptr;
    const int wakeup = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto *thread = wakeup < 0 ? nullptr : new (std::nothrow) sound_thread(loop, wakeup, teller);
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

sound_thread::sound_thread(pa_threaded_mainloop *loop, int wakeup, output_teller &teller)
    : loop_(loop), api_(pa_threaded_mainloop_get_api(loop)), wakeup_(wakeup), teller_(teller), pulse_(api_, *this),
      alsa_(api_, *this)
{
    wakeup_event_ = api_->io_new(api_, wakeup_, PA_IO_EVENT_INPUT, &sound_thread::on_wakeup, this);
    pa_threaded_mainloop_set_name(loop_, "vorlix-sound");
}

void sound_thread::post(sound_request *asked)
{
    // A request not yet taken is replaced and freed here, so of two quick plays only the second
    // may be heard. The slot is filled before the wakeup, or the loop could find it empty and
    // sleep on.
    discard(pending_.exchange(asked));
    const eventfd_t one = 1;
    (void)!write(wakeup_, &one, sizeof one);
}

void sound_thread::discard(sound_request *asked)
{
    if (asked != &stopping)
        delete asked;
}

void sound_thread::on_wakeup(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
{
    eventfd_t count;
    (void)!read(fd, &count, sizeof count);
    static_cast<sound_thread *>(self)->take_request();
}

void sound_thread::take_request()
{
    // Empty when an earlier wakeup already took the request whose own wakeup arrives now.
    sound_request *const asked = pending_.exchange(nullptr);
    if (!asked)
        return;
    // Whatever played ends here, with nothing of it left at the server or
    // the device.
    pulse_.stop();
    alsa_.stop();
    // Only after both roads have stopped, since they were given a bare pointer to this stream.
    sound_.reset();
    told_output_.reset();
    try {
        for (const std::string &path : asked->paths) {
            // One that exists but cannot be played gives way to the next.
            sound_ = sound_stream::open(path);
            if (sound_ && pulse_road::can_play(*sound_))
                break;
            sound_.reset();
        }
    } catch (...) {
        // Out of memory: this alarm is silent, the next one tries again.
        sound_.reset();
    }
    discard(asked);
    if (sound_)
        pulse_.play(sound_.get());
}

void sound_thread::sound_ended()
{
    pulse_.stop();
    alsa_.stop();
    sound_.reset();
}

void sound_thread::server_unreachable()
{
    // The server road goes on trying while ALSA cannot play.
    if (alsa_.playing() || !sound_)
        return;
    if (alsa_.play(sound_.get())) {
        pulse_.stop();
        return;
    }
    output_known(vorlix_sound_no_output);
    if (!told_silent_) {
        told_silent_ = true;
        std::fprintf(stderr, "vorlix-timer: nessun server audio né dispositivo ALSA, gli allarmi saranno muti: %s\n",
                     alsa_.why().c_str());
    }
}

void sound_thread::output_known(vorlix_sound_output output)
{
    // A repeated report is dropped; take_request() clears the record, so a new alarm still tells
    // an unchanged output.
    if (told_output_ == output)
        return;
    told_output_ = output;
    teller_.tell(output);
}
