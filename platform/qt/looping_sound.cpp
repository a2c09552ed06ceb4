#include "looping_sound.h"

#include "sound_module.h"

#include <QFile>
#include <QMetaObject>

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace {

// The folder of the executable and the working folder as the kernel names
// them, bytes that need not be text in any locale: a folder whose name is
// not UTF-8, decoded, would be no folder at all.
QByteArray program_dir()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || std::size_t(length) == sizeof path)
        return {};
    const QByteArray program(path, length);
    return program.left(program.lastIndexOf('/'));
}

QByteArray working_dir()
{
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? QByteArray(path) : QByteArray();
}

std::vector<QByteArray> candidates(const QString &file_name)
{
    const QByteArray name = QFile::encodeName(file_name);
    const QByteArray beside = program_dir();
    return {working_dir() + '/' + name, beside + '/' + name, beside + "/../share/vorlix-timer/" + name};
}

// Installed as in the build tree: lib/vorlix-timer/ beside bin/.
QByteArray module_path()
{
    return program_dir() + "/../lib/vorlix-timer/libvorlix-sound.so";
}

} // namespace

looping_sound::entries looping_sound::load(const QByteArray &path)
{
    // Never closed: its thread runs until the process ends.
    entries found;
    if (void *module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL)) {
        found.play_first = reinterpret_cast<decltype(entries::play_first)>(
            dlsym(module, vorlix_sound_play_first_symbol));
        found.stop = reinterpret_cast<decltype(entries::stop)>(dlsym(module, vorlix_sound_stop_symbol));
        found.on_output =
            reinterpret_cast<decltype(entries::on_output)>(dlsym(module, vorlix_sound_on_output_symbol));
    }
    if (!found.play_first || !found.stop || !found.on_output) {
        // Otherwise nothing would ever tell why the alarms are silent.
        const char *why = dlerror();
        std::fprintf(stderr, "vorlix-timer: modulo audio non caricato, gli allarmi saranno muti: %s\n",
                     why ? why : path.constData());
        return {};
    }
    return found;
}

void looping_sound::prepare()
{
    if (tried_ || loading_.valid())
        return;
    try {
        loading_ = std::async(std::launch::async, &looping_sound::load, module_path());
    } catch (const std::exception &) {
        // No thread to be had: the first play opens the module itself.
    }
}

bool looping_sound::open_module()
{
    if (!tried_) {
        tried_ = true;
        module_entries_ = loading_.valid() ? loading_.get() : load(module_path());
        if (module_entries_.on_output)
            module_entries_.on_output(&looping_sound::told, this);
    }
    return module_entries_.play_first != nullptr;
}

looping_sound::~looping_sound()
{
    // Once it returns, the module's thread posts no more.
    if (module_entries_.on_output)
        module_entries_.on_output(nullptr, nullptr);
}

void looping_sound::told(vorlix_sound_output output, void *self)
{
    auto *sound = static_cast<looping_sound *>(self);
    const sound_output what = output == vorlix_sound_muted         ? sound_output::muted
                              : output == vorlix_sound_volume_zero ? sound_output::volume_zero
                              : output == vorlix_sound_no_output   ? sound_output::no_output
                                                                   : sound_output::audible;
    QMetaObject::invokeMethod(&sound->receiver_, [sound, what] { sound->tell(what); }, Qt::QueuedConnection);
}

void looping_sound::tell(sound_output output)
{
    if (output_listener_)
        output_listener_(output);
}

void looping_sound::play_looping(const QString &file_name)
{
    if (!open_module()) {
        // Told as the module would tell it, after the call.
        QMetaObject::invokeMethod(&receiver_, [this] { tell(sound_output::no_output); }, Qt::QueuedConnection);
        return;
    }
    // Which of them holds a sound is for the module to find out, on its
    // own thread: the window's never reads a file.
    const std::vector<QByteArray> paths = candidates(file_name);
    std::vector<const char *> list;
    for (const QByteArray &path : paths)
        list.push_back(path.constData());
    list.push_back(nullptr);
    module_entries_.play_first(list.data());
}

void looping_sound::stop()
{
    // Nothing can play before the module is open.
    if (tried_ && module_entries_.stop)
        module_entries_.stop();
}

void looping_sound::on_output_known(std::function<void(sound_output)> listener)
{
    output_listener_ = std::move(listener);
}
