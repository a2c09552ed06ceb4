#pragma once

// The desktop notification beside the alerts: what it says, when it is
// replaced and when it goes.

#include "alert_notifier.h"
#include "sound_service.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

struct platform_services;

// Every alert, the period's and the final one, puts its message in the one
// notification, replacing one still up; it goes as soon as the alert is
// answered, however it is answered. Its body says why the person may not
// have heard the alarm, or heard it late: a suspend that outlasted the
// period, a muted or silent output.
class alert_notice
{
public:
    // Input reaching the prompt or the alert in this first moment after it
    // is shown, from the keyboard or from the notification, is taken for a
    // stray key or click meant for what was there before, and ignored.
    static constexpr double stray_input_seconds = 0.5;

    explicit alert_notice(const platform_services &services);

    // What answering on the notification does: exactly what the alert's
    // button of that name does.
    void on_answer(std::function<void(alert_notifier::answer)> answer);

    // A period ended: rung on time, or late after a suspend that began
    // before its end, which it really reached at the wall-clock time given.
    // The alerts it raises say so.
    void period_ended(std::optional<QDateTime> slept_through_at);

    // The alert shows this message.
    void alert_shown(const QString &message);
    // "Prosegui": no alert waits any more.
    void alert_answered();
    // "Esci", "FINE" or any other end of the program: the notification goes
    // before the process does.
    void program_ending();

private:
    void sound_known(sound_output output);
    void answered_on_notification(alert_notifier::answer answer);
    void gone();
    void show();

    const platform_services &services_;
    std::function<void(alert_notifier::answer)> answer_;

    QString sleep_word_;
    QString sound_word_;
    QString message_;
    double shown_at_ = 0;
    // When an answer on the notification was last ignored as stray.
    std::optional<double> ignored_at_;
    bool alert_up_ = false;
    bool notification_up_ = false;
};
