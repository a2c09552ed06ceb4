/*
 * Runs an sd-bus connection from Qt's event loop. The socket's two notifiers and a single-shot
 * timer all lead to process(), which lets sd-bus work until nothing is left to do, then has
 * update() set them again for what the connection waits for next.
 */
#include "bus_events.h"

#include <systemd/sd-bus.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

namespace {

std::uint64_t monotonic_microseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000;
}

} // namespace

bus_events::bus_events(sd_bus *bus) : bus_(bus)
{
    const int fd = sd_bus_get_fd(bus_);
    readable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, readable_.get(), [this] { process(); });
    QObject::connect(writable_.get(), &QSocketNotifier::activated, writable_.get(), [this] { process(); });
    due_.setSingleShot(true);
    QObject::connect(&due_, &QTimer::timeout, &due_, [this] { process(); });
    update();
}

void bus_events::process()
{
    // Each step handles one message or callback; the rest is read at once.
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
    update();
}

void bus_events::update()
{
    const int events = sd_bus_get_events(bus_);
    // A closed connection waits for nothing: the callbacks still waiting
    // have been told so.
    readable_->setEnabled(events > 0 && (events & POLLIN));
    // Watched only while sd-bus has output waiting: a socket is writable nearly all the time, and
    // the notifier would otherwise fire without pause.
    writable_->setEnabled(events > 0 && (events & POLLOUT));
    std::uint64_t due = UINT64_MAX;
    if (events < 0 || sd_bus_get_timeout(bus_, &due) < 0 || due == UINT64_MAX) {
        due_.stop();
        return;
    }
    const std::uint64_t now = monotonic_microseconds();
    // Rounded up so the timer does not fire early: 1,500 microseconds left give (1500 + 999) /
    // 1000 = 2 ms. A time already past gives 0.
    due_.start(int(std::min<std::uint64_t>(due > now ? (due - now + 999) / 1000 : 0, INT32_MAX)));
}
