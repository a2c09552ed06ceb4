#include "dbus_alert_notifier.h"

#include "on_reply.h"

#include <QDBusConnection>
#include <QDBusMessage>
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

// The answers, as keys and labels; "default" is the notification itself
// clicked, which most servers show as no button of its own.
const QStringList actions{
    QStringLiteral("default"), QStringLiteral("Prosegui"),
    QStringLiteral("prosegui"), QStringLiteral("Prosegui"),
    QStringLiteral("esci"), QStringLiteral("Esci"),
};

// The notification stays until the alert is answered, passes a desktop's
// "do not disturb" and makes no sound of its own: the program rings.
QVariantMap hints()
{
    return {
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},
        {QStringLiteral("desktop-entry"), QStringLiteral("vorlix-timer")},
        {QStringLiteral("suppress-sound"), true},
    };
}
constexpr int never_expires = 0;

} // namespace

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

void dbus_alert_notifier::on_answer(std::function<void(answer)> listener)
{
    answer_ = std::move(listener);
}

void dbus_alert_notifier::on_gone(std::function<void()> listener)
{
    gone_ = std::move(listener);
}

void dbus_alert_notifier::send_next()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        no_server();
        return;
    }
    if (!listening_) {
        // Any sender: asking the bus who owns the server's name would wait
        // for its answer. A signal is taken only from the server that
        // numbered the notification.
        bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                    SLOT(action_invoked(uint, QString, QDBusMessage)));
        bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notification_closed(uint, uint, QDBusMessage)));
        listening_ = true;
    }
    if (!capabilities_known_) {
        await(bus.asyncCall(method(QStringLiteral("GetCapabilities"))), &dbus_alert_notifier::capabilities_answered);
        return;
    }
    const texts shown = *std::exchange(next_, std::nullopt);
    auto call = method(QStringLiteral("Notify"));
    call << QStringLiteral("Vorlix Timer_104") << id_ << QStringLiteral("vorlix-timer") << shown.summary
         << shown.body << (offers_actions_ ? actions : QStringList()) << hints() << never_expires;
    await(bus.asyncCall(call), &dbus_alert_notifier::notify_answered);
}

void dbus_alert_notifier::await(const QDBusPendingCall &call,
                                void (dbus_alert_notifier::*answered)(const QDBusMessage &))
{
    awaiting_ = true;
    on_reply(call, this, [this, answered](const QDBusMessage &reply) {
        awaiting_ = false;
        (this->*answered)(reply);
    });
}

void dbus_alert_notifier::capabilities_answered(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        no_server();
        return;
    }
    capabilities_known_ = true;
    offers_actions_ = reply.arguments().constFirst().toStringList().contains(QStringLiteral("actions"));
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
    server_ = reply.service();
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
    if (id_ == 0)
        return;
    auto call = method(QStringLiteral("CloseNotification"));
    call << std::exchange(id_, 0u);
    QDBusConnection::sessionBus().send(call);
}

bool dbus_alert_notifier::ours(uint id, const QDBusMessage &signal) const
{
    return id != 0 && id == id_ && signal.service() == server_;
}

void dbus_alert_notifier::action_invoked(uint id, const QString &key, const QDBusMessage &signal)
{
    if (!ours(id, signal) || !answer_)
        return;
    if (key == QLatin1String("default") || key == QLatin1String("prosegui"))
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
