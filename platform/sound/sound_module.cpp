// The sound module's entry points: each leaves its request to the sound
// thread and returns.

#include "sound_module.h"

#include "sound_thread.h"

#include <memory>

namespace {

output_teller teller;

sound_thread *the_thread()
{
    // Started at the first request and never ended: it runs until the
    // process goes, and ending it at exit could only delay the exit. One
    // that could not start is tried again at the next request.
    static sound_thread *thread = nullptr;
    if (!thread)
        thread = sound_thread::start(teller);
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
        auto asked = std::make_unique<sound_request>();
        for (; *paths; ++paths)
            asked->paths.emplace_back(*paths);
        thread->post(asked.release());
    } catch (...) {
        // No memory for the request: at least what played ends.
        thread->post(&sound_thread::stopping);
    }
}

__attribute__((visibility("default"))) void vorlix_sound_on_output(void (*told)(vorlix_sound_output, void *),
                                                                   void *data)
{
    teller.set(told, data);
}

__attribute__((visibility("default"))) void vorlix_sound_stop()
{
    if (sound_thread *const thread = the_thread())
        thread->post(&sound_thread::stopping);
}
}
