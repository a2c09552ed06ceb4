/*
 * Holds off sleep through logind, whose inhibitor lock lasts as long as the descriptor it hands
 * over stays open. hold() queues the request, bus_events carries it, and answered() keeps the
 * descriptor or reports the failure. A lock stays in locks_ from the request until it is refused,
 * given up or closed, and granted locks outlive the connection they came over.
 */
#include "logind_sleep_lock.h"

#include <QCoreApplication>

#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {

const char reason[] = "Temporizzatore in corso";

} // namespace

struct logind_sleep_lock::lock
{
    logind_sleep_lock *owner = nullptr;
    hold_outcome told;
    // The call while its answer has not come.
    sd_bus_slot *asking = nullptr;
    bool released = false;
    int descriptor = -1;
};

logind_sleep_lock::logind_sleep_lock()
{
    answer_due_.setSingleShot(true);
    QObject::connect(&answer_due_, &QTimer::timeout, &answer_due_, [this] {
        // Opening the bus returns before its handshake is done; a connection still not ready when
        // the timer fires is given up.
        if (bus_ && sd_bus_is_ready(bus_) <= 0)
            unanswered();
    });
}

logind_sleep_lock::~logind_sleep_lock()
{
    for (const auto &held : locks_) {
        if (held->descriptor >= 0)
            ::close(held->descriptor);
    }
    drop_bus();
}

void logind_sleep_lock::hold(hold_outcome told)
{
    if (!connected()) {
        told(QStringLiteral("logind: nessun bus di sistema"));
        return;
    }
    auto asked = std::make_shared<lock>();
    asked->owner = this;
    asked->told = std::move(told);
    // sd-bus gets a bare pointer to the lock, so locks_ must keep the lock alive while its slot
    // exists.
    const auto on_reply = [](sd_bus_message *reply, void *answered_lock, sd_bus_error *) {
        auto &of = *static_cast<lock *>(answered_lock);
        of.owner->answered(of, reply);
        return 0;
    };
    const QByteArray who = QCoreApplication::applicationName().toUtf8();
    const int called = sd_bus_call_method_async(bus_, &asked->asking, "org.freedesktop.login1",
                                                "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                "Inhibit", on_reply, asked.get(), "ssss", "sleep", who.constData(),
                                                reason, "block");
    if (called < 0) {
        asked->told(QStringLiteral("logind: nessun bus di sistema"));
        return;
    }
    current_ = asked;
    locks_.push_back(std::move(asked));
    events_->update();
}

bool logind_sleep_lock::connected()
{
    if (bus_ && sd_bus_is_open(bus_) > 0)
        return true;
    drop_bus();
    // Only the socket is connected here; the rest is answered on the event
    // loop.
    if (sd_bus_open_system(&bus_) < 0) {
        bus_ = nullptr;
        return false;
    }
    events_ = std::make_unique<bus_events>(bus_);
    answer_due_.start(answer_ms);
    return true;
}

void logind_sleep_lock::unanswered()
{
    drop_bus();
    // Every lock still asked for was asked on the connection given up.
    for (const auto &asked : std::list(locks_)) {
        if (asked->descriptor >= 0)
            continue;
        locks_.remove(asked);
        asked->told(QStringLiteral("logind: il bus di sistema non risponde"));
    }
}

void logind_sleep_lock::drop_bus()
{
    answer_due_.stop();
    events_.reset();
    // Dropping a slot cancels its callback, so no answer can reach a lock after this.
    for (const auto &held : locks_)
        held->asking = sd_bus_slot_unref(held->asking);
    bus_ = sd_bus_close_unref(bus_);
}

void logind_sleep_lock::answered(lock &answered_lock, sd_bus_message *reply)
{
    const auto found = std::find_if(locks_.begin(), locks_.end(),
                                    [&](const auto &held) { return held.get() == &answered_lock; });
    if (found == locks_.end())
        return;
    // Keeps the lock alive once it is removed from locks_ below.
    const std::shared_ptr<lock> asked = *found;
    asked->asking = sd_bus_slot_unref(asked->asking);

    const sd_bus_error *error = sd_bus_message_get_error(reply);
    int descriptor = -1;
    // The message owns its descriptor and closes it when freed, hence the duplicate. Close-on-exec
    // keeps a child program from holding the lock open.
    if (!error && sd_bus_message_read(reply, "h", &descriptor) > 0)
        asked->descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (asked->descriptor < 0) {
        locks_.remove(asked);
        asked->told(QStringLiteral("logind: %1").arg(error ? QString::fromUtf8(error->name)
                                                            : QStringLiteral("nessun descrittore")));
        return;
    }
    asked->told({});
    if (asked->released)
        close(asked);
}

void logind_sleep_lock::release()
{
    if (!current_)
        return;
    const auto asked = std::move(current_);
    asked->released = true;
    // While the answer is still to come there is nothing to close: the lock stays in locks_, and
    // answered() closes it once granted.
    if (!asked->asking)
        close(asked);
}

void logind_sleep_lock::close(const std::shared_ptr<lock> &held)
{
    if (held->descriptor >= 0)
        ::close(held->descriptor);
    // Makes a second close harmless: if told() calls release() from within answered(), the lock is
    // closed there and answered() then closes it again.
    held->descriptor = -1;
    locks_.remove(held);
}
