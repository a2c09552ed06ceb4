#pragma once

// The alert's notification through the desktop's notification server.

#include "alert_notifier.h"
#include "program_end_budget.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDBusConnection;
class QDBusMessage;
class QDBusPendingCall;

// Speaks org.freedesktop.Notifications on the session bus, every call
// asynchronous: the server's capabilities are asked once, before the first
// notification, to offer the answers as actions only where the server shows
// them, and to let the notification expire by itself where the server keeps
// it neither (a server that turns a lasting notification into a dialog). A
// notification asked for while the server has not yet answered the previous
// call waits for that answer, so that it replaces the notification rather
// than adding one. Only the signals of the server that owns the name, as
// the bus tells, about the notification it handed us are heeded. The
// server's name is asked with its capabilities, for a server known to take
// a notification away only as it expires.
class dbus_alert_notifier final : public QObject, public alert_notifier
{
    Q_OBJECT

public:
    explicit dbus_alert_notifier(program_end_budget &end);
    ~dbus_alert_notifier() override;

    void show(const QString &summary, const QString &body) override;
    void close() override;
    void close_before_exit() override;
    void on_answer(std::function<void(answer)> listener) override;
    void on_gone(std::function<void()> listener) override;

private slots:
    void action_invoked(uint id, const QString &key, const QDBusMessage &signal);
    void notification_closed(uint id, uint reason, const QDBusMessage &signal);

private:
    struct texts
    {
        QString summary;
        QString body;
    };
    using answered = void (dbus_alert_notifier::*)(const QDBusMessage &);

    void listen(QDBusConnection bus);
    void owner_changed(const QString &owner);
    void send_next();
    void await(const QDBusPendingCall &call, answered handler);
    void take(const QDBusMessage &reply);
    void capabilities_answered(const QDBusMessage &reply);
    void server_named(const QDBusMessage &reply);
    void notify_answered(const QDBusMessage &reply);
    void no_server();
    void send_close();
    bool ours(uint id, const QDBusMessage &signal) const;

    program_end_budget &end_;
    std::function<void(answer)> answer_;
    std::function<void()> gone_;

    bool listening_ = false;
    // The server's unique name on the bus; empty while it has none.
    QString owner_;
    bool capabilities_known_ = false;
    bool offers_actions_ = false;
    bool expires_itself_ = false;
    bool closes_by_expiry_ = false;
    // A call to the server whose answer has not been taken yet, and what
    // takes it.
    std::unique_ptr<QDBusPendingCall> awaiting_;
    answered handler_ = nullptr;
    // What to show once the server has answered.
    std::optional<texts> next_;
    // Whether to close what the server's coming answer shows.
    bool close_next_ = false;
    // The notification up, as the server numbers it, 0 when none is up;
    // and what it shows.
    uint id_ = 0;
    texts shown_;
};
