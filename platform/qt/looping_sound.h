#pragma once

// The alarm through the desktop's sound server, from the sound module.

#include "sound_service.h"

#include <QLibrary>

// Opens the sound module at the first play; without the module it is
// silent. The name is looked up in the working directory, then beside the
// executable, then in the installed data folder ../share/vorlix-timer/ next
// to the executable's folder.
class looping_sound final : public sound_service
{
public:
    void play_looping(const QString &file_name) override;
    void stop() override;

    static QString find(const QString &file_name);

private:
    bool open_module();

    QLibrary module_;
    bool tried_ = false;
    void (*play_)(const char *path) = nullptr;
    void (*stop_)() = nullptr;
};
