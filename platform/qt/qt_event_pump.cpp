#include "qt_event_pump.h"

#include "boottime_clock.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

qt_event_pump::qt_event_pump()
    : timer_fd_(timerfd_create(boottime_clock::kernel_clock, TFD_NONBLOCK | TFD_CLOEXEC))
{
    notifier_ = new QSocketNotifier(timer_fd_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto got = ::read(timer_fd_, &expirations, sizeof expirations);
    });
}

qt_event_pump::~qt_event_pump()
{
    delete notifier_;
    ::close(timer_fd_);
}

void qt_event_pump::wait_for_events(double deadline)
{
    arm(deadline);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void qt_event_pump::arm(double deadline)
{
    // Nested waits share the one timer, so every pass arms it for its own
    // deadline. A timer that fires a hair early is simply armed again.
    itimerspec when{};
    // Beyond some billions of years the timer stays disarmed: nothing but an
    // event will end such a wait.
    if (deadline < 1e18) {
        const double at = std::max(deadline, 0.0);
        const double whole = std::floor(at);
        when.it_value.tv_sec = time_t(whole);
        when.it_value.tv_nsec = long(std::ceil((at - whole) * 1e9));
        if (when.it_value.tv_nsec >= 1'000'000'000L) {
            ++when.it_value.tv_sec;
            when.it_value.tv_nsec -= 1'000'000'000L;
        }
        // A zero it_value would disarm the timer; such a deadline is due now.
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
            when.it_value.tv_nsec = 1;
    }
    timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME, &when, nullptr);
}
