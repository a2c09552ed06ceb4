#pragma once

// The alarm from the sound module: through the desktop's sound server, or
// ALSA's default device where there is none.

#include "sound_module.h"
#include "sound_service.h"

#include <QByteArray>
#include <QObject>

#include <future>

// Opens the sound module when a run starts, on a thread of its own (the
// dynamic loader takes milliseconds), or else at the first play; without
// the module it is silent, and says so once on stderr. The name is looked
// up in the working directory, then beside the executable, then in the
// installed data folder ../share/vorlix-timer/ next to the executable's
// folder; the module plays the first of these that it can decode. What
// the module tells, on its own thread, of what an alarm plays into reaches
// the listener on the user-interface thread; without the module, each
// alarm plays into no output.
class looping_sound final : public sound_service
{
public:
    ~looping_sound() override;

    void prepare() override;
    void play_looping(const QString &file_name) override;
    void stop() override;
    void on_output_known(std::function<void(sound_output)> listener) override;

private:
    struct entries
    {
        void (*play_first)(const char *const *paths) = nullptr;
        void (*stop)() = nullptr;
        void (*on_output)(void (*told)(vorlix_sound_output, void *), void *data) = nullptr;
    };

    static entries load(const QByteArray &path);
    bool open_module();
    static void told(vorlix_sound_output output, void *self);
    void tell(sound_output output);

    // Waited for, if still under way, when the service goes.
    std::future<entries> loading_;
    bool tried_ = false;
    entries module_entries_;
    std::function<void(sound_output)> output_listener_;
    // What the module's thread posts to: the posts still pending go with
    // it.
    QObject receiver_;
};
