#pragma once

// The hold on suspending through the desktop's session bus.

#include "suspend_inhibitor.h"

#include <QObject>
#include <QString>

#include <list>
#include <memory>

class QDBusMessage;
class QDBusPendingCall;

// Asks the desktop portal's Inhibit interface for the suspend flag alone,
// and where the portal is missing or refuses, the older PowerManagement
// interface. Every call to the bus is asynchronous but those at the
// program's end; where neither interface answers, one line on stderr says
// so, once.
class dbus_suspend_inhibitor final : public suspend_inhibitor
{
public:
    void hold(QWidget &window) override;
    void release() override;
    void release_before_exit() override;

private:
    struct request;

    void ask_portal(const std::shared_ptr<request> &asked, const QString &window_id);
    void ask_power_management(const std::shared_ptr<request> &asked);
    void await(const std::shared_ptr<request> &asked, const QDBusPendingCall &call);
    void answered(const std::shared_ptr<request> &asked, const QDBusMessage &reply);
    void send_release(const request &granted);
    void forget(const std::shared_ptr<request> &done);
    void tell_failure(const QString &why);

    // Asked for and not yet let go of, in the order asked.
    std::list<std::shared_ptr<request>> requests_;
    // The one the next release gives up.
    std::shared_ptr<request> current_;
    // Parent of the watchers of the answers still to come.
    QObject replies_;
    unsigned tokens_ = 0;
    bool used_bus_ = false;
    bool told_ = false;
};
