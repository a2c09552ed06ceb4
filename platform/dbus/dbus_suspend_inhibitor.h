#pragma once

// The hold on suspending through the desktop's session bus.

#include "hold_outcome.h"

#include <QObject>
#include <QString>

#include <list>
#include <memory>

class QDBusMessage;
class QDBusPendingCall;
class QWidget;
class exit_budget;

// Asks the desktop portal's Inhibit interface for the suspend flag alone,
// and where the portal is missing or refuses, the older PowerManagement
// interface: the desktop shows the person what holds it. Every call to the
// bus is asynchronous; the waits at the program's end look for the answers
// on the budget's clock.
class dbus_suspend_inhibitor
{
public:
    // Tells `told` whether either interface held it, once both have been
    // tried or the hold was given up.
    void hold(QWidget &window, hold_outcome told);
    // Gives up the latest hold; one still being granted, once granted.
    void release();
    // Gives up every hold and waits, within the budget, until the bus has
    // the releases.
    void release_before_exit(const exit_budget &budget);

private:
    struct request;

    void ask_portal(const std::shared_ptr<request> &asked, const QString &window_id);
    void ask_power_management(const std::shared_ptr<request> &asked);
    void await(const std::shared_ptr<request> &asked, const QDBusPendingCall &call);
    void answered(const std::shared_ptr<request> &asked, const QDBusMessage &reply);
    void send_release(const request &granted);
    void forget(const std::shared_ptr<request> &done);

    // Asked for and not yet let go of, in the order asked.
    std::list<std::shared_ptr<request>> requests_;
    // The one the next release gives up.
    std::shared_ptr<request> current_;
    // Parent of the watchers of the answers still to come.
    QObject replies_;
    unsigned tokens_ = 0;
    bool used_bus_ = false;
};
