/*
 * Reads the whole file into memory, then walks the RIFF chunks after the 12-byte header, picking
 * up the format and the samples in whichever order they come. Chunks of other kinds are stepped
 * over. The result is given only if the format is valid and the samples fill whole frames.
 */
#include "wav_file.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint16 integer_pcm = 1;
constexpr quint16 float_pcm = 3;

QAudioFormat::SampleFormat sample_format(quint16 encoding, quint16 bits)
{
    if (encoding == integer_pcm && bits == 8)
        return QAudioFormat::UInt8;
    if (encoding == integer_pcm && bits == 16)
        return QAudioFormat::Int16;
    if (encoding == integer_pcm && bits == 32)
        return QAudioFormat::Int32;
    // Float encoding counts only with 32 bits; the pairs not listed, such as 24-bit integers,
    // become Unknown, which makes the format invalid.
    if (encoding == float_pcm && bits == 32)
        return QAudioFormat::Float;
    return QAudioFormat::Unknown;
}

} // namespace

std::optional<wav_sound> read_wav(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;

    wav_sound sound;
    bool have_format = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        // The loop condition keeps body within the file, so the difference is not negative; a
        // chunk that claims more bytes than remain rejects the file.
        if (size > bytes.size() - body)
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            const char *f = bytes.constData() + body;
            const auto encoding = qFromLittleEndian<quint16>(f);
            const auto channels = qFromLittleEndian<quint16>(f + 2);
            const auto rate = qFromLittleEndian<quint32>(f + 4);
            const auto bits = qFromLittleEndian<quint16>(f + 14);
            sound.format.setSampleRate(int(rate));
            sound.format.setChannelCount(channels);
            sound.format.setSampleFormat(sample_format(encoding, bits));
            have_format = sound.format.isValid();
        } else if (id == "data") {
            sound.samples = bytes.mid(body, size);
        }
        // Chunks start at even offsets: a 5-byte chunk at 12 has its body at 20, and the next
        // starts at 26.
        at = body + size + (size & 1);
    }
    // The format is tested first, as an invalid one has no frame size to divide by. 16-bit stereo
    // has 4-byte frames, so 10 bytes are refused.
    if (!have_format || sound.samples.isEmpty() || sound.samples.size() % sound.format.bytesPerFrame() != 0)
        return std::nullopt;
    return sound;
}
