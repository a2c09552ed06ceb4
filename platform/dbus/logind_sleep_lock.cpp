#include "logind_sleep_lock.h"

#include "on_reply.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace {

const QString reason = QStringLiteral("Temporizzatore in corso");

} // namespace

struct logind_sleep_lock::lock
{
    hold_outcome told;
    bool asking = true;
    bool released = false;
    int descriptor = -1;
};

logind_sleep_lock::~logind_sleep_lock()
{
    for (const auto &held : locks_) {
        if (held->descriptor >= 0)
            ::close(held->descriptor);
    }
}

void logind_sleep_lock::hold(hold_outcome told)
{
    auto bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        told(QStringLiteral("logind: nessun bus di sistema"));
        return;
    }
    current_ = std::make_shared<lock>();
    current_->told = std::move(told);
    locks_.push_back(current_);

    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                               QStringLiteral("/org/freedesktop/login1"),
                                               QStringLiteral("org.freedesktop.login1.Manager"),
                                               QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QCoreApplication::applicationName() << reason << QStringLiteral("block");
    on_reply(bus.asyncCall(call), &replies_, [this, asked = current_](const QDBusMessage &reply) {
        answered(asked, reply);
    });
}

void logind_sleep_lock::answered(const std::shared_ptr<lock> &asked, const QDBusMessage &reply)
{
    asked->asking = false;
    auto descriptor = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    if (reply.type() != QDBusMessage::ReplyMessage || !descriptor.isValid()) {
        asked->told(QStringLiteral("logind: %1").arg(reply.type() == QDBusMessage::ErrorMessage
                                                         ? reply.errorName()
                                                         : QStringLiteral("nessun descrittore")));
        locks_.remove(asked);
        return;
    }
    asked->descriptor = descriptor.takeFileDescriptor();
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
    if (!asked->asking)
        close(asked);
}

void logind_sleep_lock::close(const std::shared_ptr<lock> &held)
{
    if (held->descriptor >= 0)
        ::close(held->descriptor);
    held->descriptor = -1;
    locks_.remove(held);
}
