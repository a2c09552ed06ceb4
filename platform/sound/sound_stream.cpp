#include "sound_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
           && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// libsndfile on a descriptor of our own, so that the file it reads is the
// one whose identity was taken.
SNDFILE *open_file(const std::string &path, SF_INFO &info, struct stat &identity)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (fstat(fd, &identity) != 0 || !S_ISREG(identity.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    info = SF_INFO{};
    SNDFILE *file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file)
        ::close(fd);
    return file;
}

} // namespace

std::unique_ptr<sound_stream> sound_stream::open(const std::string &path)
{
    SF_INFO info;
    struct stat identity;
    SNDFILE *file = open_file(path, info, identity);
    if (!file)
        return nullptr;
    std::unique_ptr<sound_stream> stream(new sound_stream(path, file, info, identity));
    if (info.channels <= 0 || info.samplerate <= 0)
        return nullptr;
    // One frame read and given back: a header without samples is no sound.
    std::vector<float> frame(std::size_t(info.channels));
    if (sf_readf_float(file, frame.data(), 1) != 1 || !stream->rewind())
        return nullptr;
    return stream;
}

sound_stream::sound_stream(std::string path, SNDFILE *file, const SF_INFO &info,
                           const struct stat &identity)
    : path_(std::move(path)), file_(file), info_(info), identity_(identity)
{
}

sound_stream::~sound_stream()
{
    sf_close(file_);
}

bool sound_stream::read_looping(float *out, sf_count_t frames)
{
    while (frames > 0) {
        // Read to the end rather than trusting the frame count: a header
        // may claim more than the file holds.
        const sf_count_t got = sf_readf_float(file_, out, frames);
        if (got < 0 || !unchanged())
            return false;
        if (got == 0) {
            if (at_start_ || !rewind())
                return false;
            continue;
        }
        at_start_ = false;
        out += got * info_.channels;
        frames -= got;
    }
    return true;
}

// Back to the first frame: by seeking, or for a file that cannot seek (a
// compressed format may not) by opening it again, provided it is the same.
bool sound_stream::rewind()
{
    at_start_ = true;
    if (info_.seekable && sf_seek(file_, 0, SEEK_SET) == 0)
        return true;
    SF_INFO info;
    struct stat identity;
    SNDFILE *again = open_file(path_, info, identity);
    if (!again)
        return false;
    if (!same_file(identity, identity_) || info.channels != info_.channels
        || info.samplerate != info_.samplerate) {
        sf_close(again);
        return false;
    }
    sf_close(file_);
    file_ = again;
    info_ = info;
    return true;
}

bool sound_stream::unchanged() const
{
    struct stat now;
    return stat(path_.c_str(), &now) == 0 && same_file(now, identity_);
}
