#include "alsa_road.h"

#include "output_state.h"
#include "sound_stream.h"

#include <array>

namespace {

// The elements of the default device's mixer that every sound it plays
// goes through, where it has them; others, such as a headphone switch,
// belong to one output among several.
constexpr std::array<const char *, 2> played_through{"Master", "PCM"};

// What the device keeps buffered: short, so that the alarm stops at once,
// long enough that a busy machine does not starve it.
constexpr unsigned int buffered_us = 100'000;

pa_io_event_flags_t io_flags(short events)
{
    int flags = PA_IO_EVENT_NULL;
    if (events & POLLIN)
        flags |= PA_IO_EVENT_INPUT;
    if (events & POLLOUT)
        flags |= PA_IO_EVENT_OUTPUT;
    return pa_io_event_flags_t(flags);
}

short poll_events(pa_io_event_flags_t flags)
{
    short events = 0;
    if (flags & PA_IO_EVENT_INPUT)
        events |= POLLIN;
    if (flags & PA_IO_EVENT_OUTPUT)
        events |= POLLOUT;
    if (flags & PA_IO_EVENT_HANGUP)
        events |= POLLHUP;
    if (flags & PA_IO_EVENT_ERROR)
        events |= POLLERR;
    return events;
}

// libasound's own messages, several lines for a machine without a card:
// the module says what matters in one line of its own.
void quiet(const char *, int, const char *, int, const char *, ...) {}

} // namespace

alsa_road::alsa_road(pa_mainloop_api *api, road_listener &listener) : api_(api), listener_(listener)
{
    snd_lib_error_set_handler(&quiet);
}

alsa_road::~alsa_road()
{
    stop();
}

bool alsa_road::play(sound_stream *sound)
{
    stop();
    // Never blocking: a device that is busy or slow fails or waits in the
    // main loop, not in a call.
    if (int error = snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); error < 0) {
        pcm_ = nullptr;
        return fail(error);
    }
    // ALSA converts the rate and the channels where the device needs it.
    if (int error = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED,
                                       unsigned(sound->channels()), unsigned(sound->rate()), 1, buffered_us);
        error < 0)
        return fail(error);
    snd_pcm_uframes_t buffer = 0;
    if (int error = snd_pcm_get_params(pcm_, &buffer, &period_); error < 0)
        return fail(error);
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    if (count <= 0)
        return fail(count < 0 ? count : -EINVAL);
    try {
        block_.assign(period_ * std::size_t(sound->channels()), 0.0f);
        descriptors_.resize(std::size_t(count));
    } catch (...) {
        return fail(-ENOMEM);
    }
    if (int error = snd_pcm_poll_descriptors(pcm_, descriptors_.data(), unsigned(count)); error < 0)
        return fail(error);
    for (const pollfd &watched : descriptors_) {
        pa_io_event *event = api_->io_new(api_, watched.fd, io_flags(watched.events), &alsa_road::on_ready, this);
        if (!event)
            return fail(-ENOMEM);
        events_.push_back(event);
    }
    sound_ = sound;
    why_.clear();
    // The device starts once its buffer is full, a period at a time.
    fill();
    watch_mixer();
    return true;
}

void alsa_road::stop()
{
    close_mixer();
    for (pa_io_event *event : events_)
        api_->io_free(event);
    events_.clear();
    descriptors_.clear();
    sound_ = nullptr;
    if (pcm_) {
        // Not drained: what the device holds of the sound is dropped.
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
}

bool alsa_road::fail(int error)
{
    why_ = snd_strerror(error);
    stop();
    return false;
}

void alsa_road::fill()
{
    snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
    // An underrun, after the machine was busy or asleep: started again
    // from where the sound was.
    if (room < 0 && (snd_pcm_recover(pcm_, int(room), 1) < 0 || (room = snd_pcm_avail_update(pcm_)) < 0)) {
        stop();
        return;
    }
    // One period at each wake-up: the descriptors stay ready while there
    // is room, and between two periods the loop takes the program's
    // requests, even from a device that takes everything at once.
    if (snd_pcm_uframes_t(room) < period_)
        return;
    if (!sound_->read_looping(block_.data(), sf_count_t(period_))) {
        stop();
        listener_.sound_ended();
        return;
    }
    const std::size_t channels = std::size_t(sound_->channels());
    for (snd_pcm_uframes_t done = 0; done < period_;) {
        const snd_pcm_sframes_t wrote = snd_pcm_writei(pcm_, block_.data() + done * channels, period_ - done);
        if (wrote >= 0)
            done += snd_pcm_uframes_t(wrote);
        else if (wrote == -EAGAIN || snd_pcm_recover(pcm_, int(wrote), 1) < 0)
            // No room after all, or a device gone: the period is lost.
            return;
    }
}

void alsa_road::on_ready(pa_mainloop_api *, pa_io_event *event, int fd, pa_io_event_flags_t flags, void *userdata)
{
    auto *self = static_cast<alsa_road *>(userdata);
    // ALSA reads what the descriptors say; only the one that woke us has
    // something to say.
    for (std::size_t i = 0; i < self->descriptors_.size(); ++i)
        self->descriptors_[i].revents =
            self->events_[i] == event && self->descriptors_[i].fd == fd ? poll_events(flags) : 0;
    unsigned short revents = 0;
    if (snd_pcm_poll_descriptors_revents(self->pcm_, self->descriptors_.data(),
                                         unsigned(self->descriptors_.size()), &revents) < 0) {
        self->stop();
        return;
    }
    // An error is an underrun or a suspend, which fill() recovers from.
    if (revents & (POLLOUT | POLLERR))
        self->fill();
}

// The mixer of the device that "default" names, read and never changed. A
// device without one, or whose mixer cannot be watched, is taken to be
// heard.
void alsa_road::watch_mixer()
{
    if (!open_mixer()) {
        close_mixer();
        listener_.output_known(vorlix_sound_audible);
        return;
    }
    tell_output();
}

bool alsa_road::open_mixer()
{
    if (snd_mixer_open(&mixer_, 0) < 0) {
        mixer_ = nullptr;
        return false;
    }
    if (snd_mixer_attach(mixer_, "default") < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0
        || snd_mixer_load(mixer_) < 0)
        return false;
    const int count = snd_mixer_poll_descriptors_count(mixer_);
    if (count <= 0)
        return false;
    try {
        mixer_descriptors_.resize(std::size_t(count));
        mixer_events_.reserve(std::size_t(count));
    } catch (...) {
        return false;
    }
    if (snd_mixer_poll_descriptors(mixer_, mixer_descriptors_.data(), unsigned(count)) < 0)
        return false;
    for (const pollfd &watched : mixer_descriptors_) {
        pa_io_event *event = api_->io_new(api_, watched.fd, io_flags(watched.events), &alsa_road::on_mixer, this);
        if (!event)
            return false;
        mixer_events_.push_back(event);
    }
    return true;
}

void alsa_road::close_mixer()
{
    for (pa_io_event *event : mixer_events_)
        api_->io_free(event);
    mixer_events_.clear();
    mixer_descriptors_.clear();
    if (mixer_) {
        snd_mixer_close(mixer_);
        mixer_ = nullptr;
    }
}

void alsa_road::tell_output()
{
    std::array<output_stage, played_through.size()> stages{};
    std::size_t found = 0;
    snd_mixer_selem_id_t *id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    for (const char *name : played_through) {
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_selem_id_set_index(id, 0);
        if (snd_mixer_elem_t *element = snd_mixer_find_selem(mixer_, id))
            stages[found++] = alsa_stage(element);
    }
    listener_.output_known(output_through(std::span(stages.data(), found)));
}

void alsa_road::on_mixer(pa_mainloop_api *, pa_io_event *event, int fd, pa_io_event_flags_t flags, void *userdata)
{
    auto *self = static_cast<alsa_road *>(userdata);
    for (std::size_t i = 0; i < self->mixer_descriptors_.size(); ++i)
        self->mixer_descriptors_[i].revents =
            self->mixer_events_[i] == event && self->mixer_descriptors_[i].fd == fd
                ? poll_events(flags)
                : 0;
    unsigned short revents = 0;
    // The revents also take the mixer's own wake-up back, and the events
    // bring its elements up to date.
    if (snd_mixer_poll_descriptors_revents(self->mixer_, self->mixer_descriptors_.data(),
                                           unsigned(self->mixer_descriptors_.size()), &revents) < 0
        || snd_mixer_handle_events(self->mixer_) < 0) {
        // A mixer that can no longer be read is no longer watched.
        self->close_mixer();
        return;
    }
    self->tell_output();
}
