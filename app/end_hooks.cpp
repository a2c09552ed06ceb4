#include "end_hooks.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace {

sigset_t end_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&set, signal);
    return set;
}

// The hooks exit() runs, while they exist.
end_hooks *hooked = nullptr;

} // namespace

void block_end_signals()
{
    const sigset_t set = end_signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

end_hooks::end_hooks(std::function<void()> fine, std::function<void()> ending)
    : fine_(std::move(fine)), ending_(std::move(ending))
{
    const sigset_t set = end_signals();
    signals_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals_ < 0) {
        // Nothing would read them: they end the process as they would.
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    } else {
        signalled_ = std::make_unique<QSocketNotifier>(signals_, QSocketNotifier::Read);
        QObject::connect(signalled_.get(), &QSocketNotifier::activated, signalled_.get(), [this] {
            signalfd_siginfo got{};
            if (::read(signals_, &got, sizeof got) == ssize_t(sizeof got))
                fine_();
        });
    }

    // exit() runs its hooks and destroys the static objects made before each
    // hook only after it: all of Qt's D-Bus that the ending uses is there.
    static const bool registered = std::atexit(&end_hooks::at_exit) == 0;
    if (registered)
        hooked = this;
}

end_hooks::~end_hooks()
{
    hooked = nullptr;
    signalled_.reset();
    if (signals_ >= 0)
        ::close(signals_);
}

void end_hooks::at_exit()
{
    if (hooked)
        std::exchange(hooked, nullptr)->ending_();
}
