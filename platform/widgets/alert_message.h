#pragma once

// An alert's message as a screen reader speaks it.

class QLineEdit;
class QWidget;

// The message is the alert's accessible description, which screen readers
// of Qt 6.4's time read when an alert becomes the active window. Newer ones
// read no description there (or only one that differs from the last), and
// speak an announcement instead: where Qt sends announcements, the message
// is also announced when the alert becomes active, and when it changes while
// the alert is active.
void speak_as_alert_message(QWidget &alert, const QLineEdit &message);
