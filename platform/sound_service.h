#pragma once

#include <QLibrary>
#include <QString>

// One sound at a time, played beside the user-interface thread.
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

// Plays through the desktop's sound server, from the sound module that it
// opens at the first play; without the module, it is silent. The name is
// looked up in the working directory, then beside the executable, then in
// the installed data folder ../share/vorlix-timer/ next to the executable's
// folder.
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
