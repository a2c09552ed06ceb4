#pragma once

#include <QAudioFormat>
#include <QString>

#include <memory>

class QAudioSink;
class pcm_loop;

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

// Plays through the desktop's sound server. The name is looked up in the
// working directory, then beside the executable, then in the installed data
// folder ../share/vorlix-timer/ next to the executable's folder.
class looping_sound final : public sound_service
{
public:
    looping_sound();
    ~looping_sound() override;

    void play_looping(const QString &file_name) override;
    void stop() override;

    static QString find(const QString &file_name);

private:
    bool load(const QString &path);

    QString loaded_path_;
    std::unique_ptr<pcm_loop> loop_;
    // Lives as long as the program: tearing down an audio stream pumps
    // events, which must never happen inside a handler.
    QAudioSink *sink_ = nullptr;
};
