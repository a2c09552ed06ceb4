#pragma once

#include <sndfile.h>
#include <sys/stat.h>

#include <memory>
#include <string>

// A sound file read a block at a time as it plays, over and over: only the
// block being played is ever in memory, however long the file.
class sound_stream
{
public:
    // Whatever libsndfile can read, if it holds at least one frame; nothing
    // for a file it cannot open or one without a single frame.
    static std::unique_ptr<sound_stream> open(const std::string &path);

    ~sound_stream();
    sound_stream(const sound_stream &) = delete;
    sound_stream &operator=(const sound_stream &) = delete;

    int rate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }

    // Fills `out` with `frames` interleaved float frames, going on from the
    // file's last frame to its first. False once the file is gone, has
    // changed since it was opened, or reads no more: the sound ends there.
    bool read_looping(float *out, sf_count_t frames);

private:
    sound_stream(std::string path, SNDFILE *file, const SF_INFO &info, const struct stat &identity);
    bool rewind();
    bool unchanged() const;

    const std::string path_;
    SNDFILE *file_;
    SF_INFO info_;
    // The file as it was when opened: a file replaced, rewritten or
    // removed since no longer plays.
    const struct stat identity_;
    // Read nothing since the last rewind: a file that then reads nothing
    // has nothing left to loop.
    bool at_start_ = true;
};
