#pragma once

// The alarm: one sound at a time, played beside the user-interface thread.

#include <QString>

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
};
