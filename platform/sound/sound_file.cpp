/*
 * Decodes a whole sound file into memory as interleaved floats, reading it through libsndfile in
 * blocks until one comes back short; an unreadable or sampleless file yields nothing.
 */
#include "sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

std::optional<decoded_sound> decode_sound_file(const std::string &path)
{
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> file(sf_open(path.c_str(), SFM_READ, &info),
                                                      &sf_close);
    if (!file || info.channels <= 0 || info.samplerate <= 0)
        return std::nullopt;
    decoded_sound sound{info.samplerate, info.channels, {}};
    // Read to the end rather than trusting the frame count: a header may
    // claim more than the file holds.
    constexpr sf_count_t block = 4096;
    for (;;) {
        const std::size_t used = sound.samples.size();
        sound.samples.resize(used + std::size_t(block * info.channels));
        const sf_count_t got = sf_readf_float(file.get(), sound.samples.data() + used, block);
        // Cut back to what was read, a negative count taken as zero: in stereo, 1000 frames got
        // leave 2000 of the 8192 floats just added.
        sound.samples.resize(used + std::size_t(std::max<sf_count_t>(got, 0) * info.channels));
        if (got < block)
            break;
    }
    if (sound.samples.empty())
        return std::nullopt;
    return sound;
}
