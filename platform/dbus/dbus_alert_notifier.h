#pragma once

// The alert's notification through the desktop's notification server.

#include "alert_notifier.h"

#include <QObject>
#include <QString>

#include <optional>

class QDBusMessage;
class QDBusPendingCall;

// Speaks org.freedesktop.Notifications on the session bus, every call
// asynchronous: the server's capabilities are asked once, before the first
// notification, to offer the answers as actions only where the server shows
// them. A notification asked for while the server has not yet answered the
// previous call waits for that answer, so that it replaces the notification
// rather than adding one. Only the server's signals about the notification
// it handed us are heeded.
class dbus_alert_notifier final : public QObject, public alert_notifier
{
    Q_OBJECT

public:
    void show(const QString &summary, const QString &body) override;
    void close() override;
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

    void send_next();
    void await(const QDBusPendingCall &call, void (dbus_alert_notifier::*answered)(const QDBusMessage &));
    void capabilities_answered(const QDBusMessage &reply);
    void notify_answered(const QDBusMessage &reply);
    void no_server();
    void send_close();
    bool ours(uint id, const QDBusMessage &signal) const;

    std::function<void(answer)> answer_;
    std::function<void()> gone_;

    bool listening_ = false;
    bool capabilities_known_ = false;
    bool offers_actions_ = false;
    // A call to the server whose answer has not come yet.
    bool awaiting_ = false;
    // What to show once the server has answered.
    std::optional<texts> next_;
    // Whether to close what the server's coming answer shows.
    bool close_next_ = false;
    // The notification up, as the server numbers it, and the server's
    // unique name on the bus; 0 when none is up.
    uint id_ = 0;
    QString server_;
};
