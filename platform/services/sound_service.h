#pragma once

// The alarm: one sound at a time, played beside the user-interface thread.

#include <QString>

class sound_service
{
public:
    virtual ~sound_service() = default;

    // Ends whatever plays and repeats the named WAV file from its beginning
    // until stopped. A file that cannot be found or played gives silence.
    virtual void play_looping(const QString &file_name) = 0;

    // Ends whatever plays; nothing plays when it returns.
    virtual void stop() = 0;
};
