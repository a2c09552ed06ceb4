#include "dbus_alert_notifier.h"

#include "on_reply.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage method(const QString &name)
{
    return QDBusMessage::createMethodCall(service, path, interface, name);
}

// The answers, as keys and labels, each a button. No "default" (the
// notification itself clicked): some servers show it as a button of its
// own, a second "Prosegui" or one with no label.
const QStringList actions{
    QStringLiteral("prosegui"), QStringLiteral("Prosegui"),
    QStringLiteral("esci"), QStringLiteral("Esci"),
};

// The notification passes a desktop's "do not disturb" and makes no sound
// of its own: the program rings.
QVariantMap hints()
{
    return {
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},
        {QStringLiteral("desktop-entry"), QStringLiteral("vorlix-timer")},
        {QStringLiteral("suppress-sound"), true},
    };
}
// How long a notification stays: until the alert is answered; the server's
// own time, where it would make a dialog of a lasting one; a moment, to take
// it away where closing it does not.
constexpr int never_expires = 0;
constexpr int servers_own_time = -1;
constexpr int at_once = 1;

QDBusMessage notify(uint replaces, const QString &summary, const QString &body, const QStringList &answers,
                    int expiry)
{
    auto call = method(QStringLiteral("Notify"));
    call << QStringLiteral("Vorlix Timer_104") << replaces << QStringLiteral("vorlix-timer") << summary << body
         << answers << hints() << expiry;
    return call;
}

} // namespace

dbus_alert_notifier::dbus_alert_notifier(program_end_budget &end) : end_(end)
{
}

dbus_alert_notifier::~dbus_alert_notifier() = default;

void dbus_alert_notifier::show(const QString &summary, const QString &body)
{
    next_ = texts{summary, body};
    close_next_ = false;
    if (!awaiting_)
        send_next();
}

void dbus_alert_notifier::close()
{
    next_.reset();
    if (awaiting_)
        close_next_ = true;
    else
        send_close();
}

void dbus_alert_notifier::close_before_exit()
{
    close();
    // Only a notification being shown would outlive the program; the
    // window's thread is not run again, so its answer is taken here.
    if (!awaiting_ || handler_ != &dbus_alert_notifier::notify_answered)
        return;
    const QDBusPendingCall call = *awaiting_;
    if (end_.started().wait_for([&call] { return call.isFinished(); },
                                  program_end_budget::round_trip_share))
        take(call.reply());
}

void dbus_alert_notifier::on_answer(std::function<void(answer)> listener)
{
    answer_ = std::move(listener);
}

void dbus_alert_notifier::on_gone(std::function<void()> listener)
{
    gone_ = std::move(listener);
}

void dbus_alert_notifier::listen(QDBusConnection bus)
{
    // Any sender here, since a sender named by the server's well-known name
    // would have Qt ask the bus for its owner and wait for the answer; the
    // owner is asked without waiting and followed as it changes.
    bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(action_invoked(uint, QString, QDBusMessage)));
    bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(notification_closed(uint, uint, QDBusMessage)));
    auto *watcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) { owner_changed(owner); });
    auto ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                              QStringLiteral("/org/freedesktop/DBus"),
                                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << service;
    // The bus answers in the order it is asked and tells of changes after
    // its answer: the latest word heard is the owner.
    on_reply(bus.asyncCall(ask), this, [this](const QDBusMessage &reply) {
        owner_changed(reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                                 : QString());
    });
    listening_ = true;
}

void dbus_alert_notifier::owner_changed(const QString &owner)
{
    if (owner == owner_)
        return;
    owner_ = owner;
    // A server that has gone took its notification with it.
    if (std::exchange(id_, 0u) != 0 && gone_)
        gone_();
}

void dbus_alert_notifier::send_next()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        no_server();
        return;
    }
    if (!listening_)
        listen(bus);
    if (!capabilities_known_) {
        await(bus.asyncCall(method(QStringLiteral("GetCapabilities"))), &dbus_alert_notifier::capabilities_answered);
        return;
    }
    shown_ = *std::exchange(next_, std::nullopt);
    await(bus.asyncCall(notify(id_, shown_.summary, shown_.body, offers_actions_ ? actions : QStringList(),
                               expires_itself_ ? servers_own_time : never_expires)),
          &dbus_alert_notifier::notify_answered);
}

void dbus_alert_notifier::await(const QDBusPendingCall &call, answered handler)
{
    awaiting_ = std::make_unique<QDBusPendingCall>(call);
    handler_ = handler;
    on_reply(call, this, [this](const QDBusMessage &reply) {
        // Unless the program's end has taken it already.
        if (awaiting_)
            take(reply);
    });
}

void dbus_alert_notifier::take(const QDBusMessage &reply)
{
    awaiting_.reset();
    (this->*std::exchange(handler_, nullptr))(reply);
}

void dbus_alert_notifier::capabilities_answered(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        no_server();
        return;
    }
    const QStringList offered = reply.arguments().constFirst().toStringList();
    offers_actions_ = offered.contains(QStringLiteral("actions"));
    // A server that offers neither turns a notification that never expires
    // into a dialog that no one can dismiss.
    expires_itself_ = !offers_actions_ && !offered.contains(QStringLiteral("persistence"));
    await(QDBusConnection::sessionBus().asyncCall(method(QStringLiteral("GetServerInformation"))),
          &dbus_alert_notifier::server_named);
}

void dbus_alert_notifier::server_named(const QDBusMessage &reply)
{
    capabilities_known_ = true;
    // notification-daemon answers CloseNotification and leaves its bubble
    // up, but takes away one that expires.
    closes_by_expiry_ = reply.type() == QDBusMessage::ReplyMessage
                        && reply.arguments().value(0).toString() == QLatin1String("Notification Daemon");
    close_next_ = false;
    if (next_)
        send_next();
}

void dbus_alert_notifier::notify_answered(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        no_server();
        return;
    }
    id_ = reply.arguments().constFirst().toUInt();
    if (std::exchange(close_next_, false))
        send_close();
    else if (next_)
        send_next();
}

void dbus_alert_notifier::no_server()
{
    // Nothing is shown of what was asked; the next alert asks again.
    id_ = 0;
    next_.reset();
    const bool closing = std::exchange(close_next_, false);
    if (!closing && gone_)
        gone_();
}

void dbus_alert_notifier::send_close()
{
    // A server that numbers a notification 0 gives it no number to close.
    if (id_ == 0)
        return;
    const uint id = std::exchange(id_, 0u);
    if (closes_by_expiry_) {
        QDBusConnection::sessionBus().send(notify(id, shown_.summary, shown_.body, QStringList(), at_once));
        return;
    }
    auto call = method(QStringLiteral("CloseNotification"));
    call << id;
    QDBusConnection::sessionBus().send(call);
}

bool dbus_alert_notifier::ours(uint id, const QDBusMessage &signal) const
{
    return id != 0 && id == id_ && !owner_.isEmpty() && signal.service() == owner_;
}

void dbus_alert_notifier::action_invoked(uint id, const QString &key, const QDBusMessage &signal)
{
    if (!ours(id, signal) || !answer_)
        return;
    if (key == QLatin1String("prosegui"))
        answer_(answer::prosegui);
    else if (key == QLatin1String("esci"))
        answer_(answer::esci);
}

void dbus_alert_notifier::notification_closed(uint id, uint, const QDBusMessage &signal)
{
    if (!ours(id, signal))
        return;
    id_ = 0;
    if (gone_)
        gone_();
}
