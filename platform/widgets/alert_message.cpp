/*
 * Keeps an alert's accessible description equal to its message line and, from Qt 6.8 on, also
 * announces the message. The description is filled only by textChanged, so the call belongs before
 * the message is first set.
 */
#include "alert_message.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class announcer final : public QObject
{
public:
    announcer(QWidget &alert, const QLineEdit &message) : QObject(&alert), alert_(alert), message_(message)
    {
        alert.installEventFilter(this);
        connect(&message, &QLineEdit::textChanged, this, [this] {
            if (alert_.isActiveWindow())
                announce();
        });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            announce();
        // The event is only observed: the alert still handles its own activation.
        return false;
    }

private:
    void announce() const
    {
        if (message_.text().isEmpty())
            return;
        QAccessibleAnnouncementEvent announcement(&alert_, message_.text());
        // An alert is news the person needs now.
        announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
        QAccessible::updateAccessibility(&announcement);
    }

    QWidget &alert_;
    const QLineEdit &message_;
};
#endif

} // namespace

void speak_as_alert_message(QWidget &alert, const QLineEdit &message)
{
    QObject::connect(&message, &QLineEdit::textChanged, &alert, &QWidget::setAccessibleDescription);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Owned by the alert, its QObject parent, and deleted with it, so no pointer is kept.
    new announcer(alert, message);
#endif
}
