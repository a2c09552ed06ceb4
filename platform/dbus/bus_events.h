#pragma once

// An sd-bus connection driven by the window thread's event loop.

#include <QSocketNotifier>
#include <QTimer>

#include <memory>

struct sd_bus;

// Watches the connection's socket and its next time-out, and lets sd-bus
// read, write and call back whenever either is due, so that no call on the
// connection ever waits. After anything is queued on the connection,
// update() arms the watch for writing it.
class bus_events
{
public:
    explicit bus_events(sd_bus *bus);

    // Arms the watch for what the connection now waits for.
    void update();

    bus_events(const bus_events &) = delete;
    bus_events &operator=(const bus_events &) = delete;

private:
    void process();

    sd_bus *bus_;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    QTimer due_;
};
