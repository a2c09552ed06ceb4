#pragma once

// A desktop notification beside the alert, for a person the alert window may
// not reach: on a locked screen, under a full-screen program, with the
// monitor asleep.

#include <QString>

#include <functional>

// One notification at a time, the alert's. Each call returns at once; where
// the desktop shows no notifications, nothing is shown and nothing is said.
class alert_notifier
{
public:
    // What the person answered on the notification.
    enum class answer
    {
        prosegui, // "Prosegui"
        esci,     // "Esci"
    };

    virtual ~alert_notifier() = default;

    // Shows the notification, or replaces the one still up with these texts.
    virtual void show(const QString &summary, const QString &body) = 0;

    // Takes the notification away, if one is up.
    virtual void close() = 0;

    // Takes the notification away as the program ends: one the server has
    // not numbered yet is waited for, within the end's budget, and closed
    // once numbered. Returns once the close is sent, for the end to see it
    // read by the bus.
    virtual void close_before_exit() = 0;

    // Called on the user-interface thread with each answer the person gives
    // on the notification that is up.
    virtual void on_answer(std::function<void(answer)> listener) = 0;

    // Called on the user-interface thread when the notification went without
    // an answer and without close(): the person dismissed it, it expired, its
    // server went, or no notification server showed it.
    virtual void on_gone(std::function<void()> listener) = 0;
};
