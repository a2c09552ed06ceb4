#include "dbus_suspend_inhibitor.h"

#include "exit_budget.h"
#include "program_end_budget.h"
#include "on_reply.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QVariantMap>
#include <QWidget>

#include <optional>

namespace {

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString power_service = QStringLiteral("org.freedesktop.PowerManagement");
const QString power_path = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString power_interface = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");
const QString reason = QStringLiteral("Temporizzatore in corso");

// The portal's flag for suspending; the one for idling, which would keep
// the screen from blanking and locking, is left out.
constexpr uint suspend_flag = 4;

// The window that asks, as the portal names windows: only X11 has a name
// for it that another process can use.
QString window_id(QWidget &window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return QStringLiteral("x11:") + QString::number(window.winId(), 16);
}

} // namespace

struct dbus_suspend_inhibitor::request
{
    bool via_portal = true;
    // The asking call while its answer has not been taken.
    std::optional<QDBusPendingCall> asking;
    QString portal_error;
    hold_outcome told;
    bool granted = false;
    QDBusObjectPath handle;   // the portal's
    uint cookie = 0;          // PowerManagement's
    bool released = false;
};

void dbus_suspend_inhibitor::hold(QWidget &window, hold_outcome told)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        told(QStringLiteral("nessun bus di sessione"));
        return;
    }
    used_bus_ = true;
    current_ = std::make_shared<request>();
    current_->told = std::move(told);
    requests_.push_back(current_);
    ask_portal(current_, window_id(window));
}

void dbus_suspend_inhibitor::ask_portal(const std::shared_ptr<request> &asked, const QString &window_id)
{
    auto call = QDBusMessage::createMethodCall(portal_service, QStringLiteral("/org/freedesktop/portal/desktop"),
                                               QStringLiteral("org.freedesktop.portal.Inhibit"),
                                               QStringLiteral("Inhibit"));
    // The token makes the handle's path; it must differ between the
    // program's requests.
    const QVariantMap options{
        {QStringLiteral("reason"), reason},
        {QStringLiteral("handle_token"), QStringLiteral("vorlix_timer_%1").arg(++tokens_)},
    };
    call << window_id << suspend_flag << options;
    await(asked, QDBusConnection::sessionBus().asyncCall(call));
}

void dbus_suspend_inhibitor::ask_power_management(const std::shared_ptr<request> &asked)
{
    auto call = QDBusMessage::createMethodCall(power_service, power_path, power_interface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason;
    await(asked, QDBusConnection::sessionBus().asyncCall(call));
}

void dbus_suspend_inhibitor::await(const std::shared_ptr<request> &asked, const QDBusPendingCall &call)
{
    asked->asking = call;
    on_reply(call, &replies_, [this, asked](const QDBusMessage &reply) {
        if (asked->asking)
            answered(asked, reply);
    });
}

void dbus_suspend_inhibitor::answered(const std::shared_ptr<request> &asked, const QDBusMessage &reply)
{
    asked->asking.reset();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        asked->granted = true;
        if (asked->via_portal)
            asked->handle = reply.arguments().constFirst().value<QDBusObjectPath>();
        else
            asked->cookie = reply.arguments().constFirst().toUInt();
        asked->told({});
        if (asked->released) {
            send_release(*asked);
            forget(asked);
        }
        return;
    }
    if (asked->via_portal && !asked->released) {
        asked->via_portal = false;
        asked->portal_error = reply.errorName();
        ask_power_management(asked);
        return;
    }
    if (asked->via_portal)
        asked->told(QStringLiteral("portale: %1").arg(reply.errorName()));
    else
        asked->told(QStringLiteral("portale: %1; PowerManagement: %2").arg(asked->portal_error, reply.errorName()));
    forget(asked);
}

void dbus_suspend_inhibitor::release()
{
    if (!current_)
        return;
    const auto asked = std::move(current_);
    asked->released = true;
    if (asked->granted) {
        send_release(*asked);
        forget(asked);
    } else if (!asked->asking) {
        forget(asked);
    }
}

void dbus_suspend_inhibitor::release_before_exit(const exit_budget &budget)
{
    if (!used_bus_)
        return;
    release();
    // A hold still being granted is waited for, within the budget, to be
    // given up at once; no other road is tried now. The program ends in time
    // even where a service hangs: a hold granted after it has gone is one of
    // a client that has left the bus, which the services drop.
    for (const auto &asked : std::list(requests_)) {
        asked->released = true;
        if (asked->asking && budget.wait_for([&] { return asked->asking->isFinished(); },
                                            program_end_budget::round_trip_share))
            answered(asked, asked->asking->reply());
    }
    // The bus reads a connection's messages in order: once it has answered
    // this, it has every release sent before, and delivers them after the
    // process is gone. Its answer is looked for on the budget's clock, not
    // awaited as a blocking call, whose time-out Qt's D-Bus thread keeps.
    const QDBusPendingCall pinged = QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    budget.wait_for([&] { return pinged.isFinished(); });
}

void dbus_suspend_inhibitor::send_release(const request &granted)
{
    if (granted.via_portal) {
        QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
            portal_service, granted.handle.path(), QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Close")));
        return;
    }
    auto call = QDBusMessage::createMethodCall(power_service, power_path, power_interface, QStringLiteral("UnInhibit"));
    call << granted.cookie;
    QDBusConnection::sessionBus().send(call);
}

void dbus_suspend_inhibitor::forget(const std::shared_ptr<request> &done)
{
    requests_.remove(done);
}
