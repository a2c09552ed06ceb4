#include "sound_service.h"

#include "wav_file.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

// The samples of one sound, read round and round without end.
class pcm_loop final : public QIODevice
{
public:
    explicit pcm_loop(QByteArray samples) : samples_(std::move(samples)) { open(QIODevice::ReadOnly); }

    void rewind() { position_ = 0; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return samples_.size() + QIODevice::bytesAvailable(); }

private:
    qint64 readData(char *data, qint64 wanted) override
    {
        qint64 given = 0;
        while (given < wanted) {
            const qint64 piece = std::min<qint64>(wanted - given, samples_.size() - position_);
            std::memcpy(data + given, samples_.constData() + position_, size_t(piece));
            given += piece;
            position_ = (position_ + piece) % samples_.size();
        }
        return given;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

    QByteArray samples_;
    qint64 position_ = 0;
};

looping_sound::looping_sound() = default;
looping_sound::~looping_sound() = default;

QString looping_sound::find(const QString &file_name)
{
    const QString program_dir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        QDir::current().filePath(file_name),
        QDir(program_dir).filePath(file_name),
        QDir(program_dir).filePath(QStringLiteral("../share/vorlix-timer/") + file_name),
    };
    for (const QString &path : candidates) {
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    }
    return {};
}

bool looping_sound::load(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (path == loaded_path_)
        return true;
    std::optional<wav_sound> sound = read_wav(path);
    if (!sound)
        return false;
    if (!sink_ || sink_->format() != sound->format) {
        // A sink for another format; the old one is left alone, not torn down.
        sink_ = new QAudioSink(QMediaDevices::defaultAudioOutput(), sound->format);
    }
    loop_ = std::make_unique<pcm_loop>(std::move(sound->samples));
    loaded_path_ = path;
    return true;
}

void looping_sound::play_looping(const QString &file_name)
{
    stop();
    if (!load(find(file_name)))
        return;
    loop_->rewind();
    // A tenth of a second ahead. Set at every start: left alone, Qt reopens
    // the stream with the smaller buffer the server last granted, until after
    // a few plays the stream never starts.
    sink_->setBufferSize(sink_->format().bytesForDuration(100'000));
    sink_->start(loop_.get());
}

void looping_sound::stop()
{
    if (sink_)
        sink_->stop();
}
