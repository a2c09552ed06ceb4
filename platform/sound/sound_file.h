#pragma once

#include <optional>
#include <string>
#include <vector>

// A sound file decoded whole: interleaved float samples.
struct decoded_sound
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// Whatever libsndfile can read, as far as the file holds samples; nothing
// for a file it cannot read or one without a single frame.
std::optional<decoded_sound> decode_sound_file(const std::string &path);
