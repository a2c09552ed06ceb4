#pragma once

// The alarm: one sound at a time, played beside the user-interface thread.

#include <QString>

#include <functional>

// What an alarm plays into, as far as the person could hear it.
enum class sound_output
{
    audible,
    muted,       // the output or the alarm's own stream is muted
    volume_zero, // the output or the alarm's own stream is at volume zero
    no_output,   // no road plays at all: no server, no device, no module
};

class sound_service
{
public:
    virtual ~sound_service() = default;

    // Makes ready what the first alarm of a run needs, so that a sound
    // that cannot be had is known and reported when the run starts, not at
    // its end. Returns at once.
    virtual void prepare() = 0;

    // Ends whatever plays and repeats the named sound file from its
    // beginning until stopped. The name is looked up in several places;
    // when none holds a file that can be played, it is silent.
    virtual void play_looping(const QString &file_name) = 0;

    // Ends whatever plays; nothing plays when it returns.
    virtual void stop() = 0;

    // Called on the user-interface thread with what each alarm plays into,
    // once it is known after its play_looping, and again whenever it
    // changes while the alarm rings. Never changes the person's mute or
    // volume.
    virtual void on_output_known(std::function<void(sound_output)> listener) = 0;
};
