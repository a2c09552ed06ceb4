#pragma once

// Keys held back from a window that has only just come up.

#include "elapsed_clock.h"

#include <QObject>

class QWidget;

// Keys do nothing in a window until it has been shown, and active, for a
// moment: a person typing into another program as the window comes up must
// not answer it by accident. The moment counts from each showing and each
// activation of the window; the mouse is never held back.
class early_key_guard : public QObject
{
public:
    // Guards the window and every control in it at the time of the call.
    early_key_guard(QWidget &window, const elapsed_clock &clock, double seconds);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    const elapsed_clock &clock_;
    double seconds_;
    double since_;
};
