/*
 * Tells the session's screen saver of activity without waiting for the answer. The call goes to
 * one object path first, and its reply decides whether a second path is tried; the outcome of that
 * second call is not looked at.
 */
#include "dbus_user_activity.h"

#include "on_reply.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");

QDBusMessage simulate_user_activity(const QString &path)
{
    auto call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("SimulateUserActivity"));
    call.setAutoStartService(false);
    return call;
}

// Tells a service that lacks the object, interface or method at this path from other failures,
// such as no service at all, which the other path would not cure.
bool on_another_path(const QDBusMessage &reply)
{
    const QString error = reply.errorName();
    return error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
        || error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
}

} // namespace

void dbus_user_activity::wake_screen()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    on_reply(bus.asyncCall(simulate_user_activity(QStringLiteral("/org/freedesktop/ScreenSaver"))), &replies_,
             [](const QDBusMessage &reply) {
                 if (on_another_path(reply))
                     QDBusConnection::sessionBus().send(simulate_user_activity(QStringLiteral("/ScreenSaver")));
             });
}
