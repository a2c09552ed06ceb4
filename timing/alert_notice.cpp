/*
 * Keeps one desktop notification in step with the current alert. alert_shown() stores the message
 * and raises two flags, one for the alert and one for its notification; show() then builds the
 * body from the sleep and sound words. The notifier and the sound service call back through the
 * constructor's handlers, which may pass an answer on, put the notification up again or mark it
 * dismissed. period_ended() has to come before alert_shown() for its word to appear in that alert.
 */
#include "alert_notice.h"

#include "platform_services.h"

#include <QStringList>

namespace {

QString word_for(sound_output output)
{
    switch (output) {
    case sound_output::muted:
        return QStringLiteral("L'audio è disattivato: l'allarme non si sente.");
    case sound_output::volume_zero:
        return QStringLiteral("Il volume è a zero: l'allarme non si sente.");
    case sound_output::no_output:
        return QStringLiteral("Nessuna uscita audio: l'allarme non si sente.");
    case sound_output::audible:
        break;
    }
    return {};
}

} // namespace

alert_notice::alert_notice(const platform_services &services) : services_(services)
{
    // The handlers hold this object's address, so it must outlive any call to them.
    services_.sound.on_output_known([this](sound_output output) { sound_known(output); });
    services_.notifier.on_answer([this](alert_notifier::answer answer) { answered_on_notification(answer); });
    services_.notifier.on_gone([this] { gone(); });
}

void alert_notice::on_answer(std::function<void(alert_notifier::answer)> answer)
{
    answer_ = std::move(answer);
}

void alert_notice::period_ended(std::optional<QDateTime> slept_through_at)
{
    sleep_word_.clear();
    if (slept_through_at)
        sleep_word_ = QStringLiteral("Il periodo è terminato alle %1, mentre il computer era sospeso.")
                          .arg(slept_through_at->toString(QStringLiteral("HH:mm")));
}

void alert_notice::alert_shown(const QString &message)
{
    message_ = message;
    // Each alert plays the alarm anew, and the sound tells anew what it
    // plays into.
    sound_word_.clear();
    shown_at_ = services_.clock.seconds();
    ignored_at_.reset();
    alert_up_ = true;
    notification_up_ = true;
    show();
}

void alert_notice::alert_answered()
{
    // The flags drop before the close, so that a gone() it brings about cannot show the
    // notification again.
    alert_up_ = false;
    notification_up_ = false;
    services_.notifier.close();
}

void alert_notice::program_ending()
{
    alert_up_ = false;
    notification_up_ = false;
    services_.notifier.close_before_exit();
}

void alert_notice::sound_known(sound_output output)
{
    const QString word = word_for(output);
    // After alert_shown() the word is empty, so an audible output, whose word is empty too,
    // replaces nothing.
    if (word == sound_word_)
        return;
    sound_word_ = word;
    // A notification the person dismissed stays dismissed.
    if (alert_up_ && notification_up_)
        show();
}

void alert_notice::answered_on_notification(alert_notifier::answer answer)
{
    if (!alert_up_)
        return;
    // Shown at 10.0, an answer at 10.3 is ignored and one at 10.5 counts.
    if (services_.clock.seconds() - shown_at_ < stray_input_seconds) {
        ignored_at_ = services_.clock.seconds();
        return;
    }
    if (answer_)
        answer_(answer);
}

void alert_notice::gone()
{
    // Many servers close a notification on any of its answers: one that an
    // answer taken for stray closed comes back, for the alert rings on.
    const bool on_ignored = ignored_at_ && services_.clock.seconds() - *ignored_at_ < stray_input_seconds;
    // Spent on the first closing: a later one counts as a dismissal unless another answer was
    // ignored.
    ignored_at_.reset();
    if (on_ignored && alert_up_ && notification_up_)
        show();
    else
        notification_up_ = false;
}

void alert_notice::show()
{
    QStringList body;
    for (const QString &word : {sleep_word_, sound_word_}) {
        if (!word.isEmpty())
            body << word;
    }
    services_.notifier.show(message_, body.join(u'\n'));
}
