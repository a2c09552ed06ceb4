#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <optional>

// The samples of a PCM WAV file and their format.
struct wav_sound
{
    QAudioFormat format;
    QByteArray samples;
};

// Reads a RIFF WAV file of 8-, 16- or 32-bit integer or 32-bit float PCM;
// anything else, or a file that cannot be read, gives nothing.
std::optional<wav_sound> read_wav(const QString &path);
