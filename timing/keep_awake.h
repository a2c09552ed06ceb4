#pragma once

// When the machine must stay awake: from the answer to the prompt until the
// run ends, and on while the alarm of a finished run still waits to be heard.

#include "suspend_inhibitor.h"

class QWidget;

// Holds one inhibitor for as long as any run or a final alert needs it: a
// run nested in another's wait, or begun while an earlier run's final alert
// still rings, shares the hold that is there.
class keep_awake
{
public:
    explicit keep_awake(suspend_inhibitor &inhibitor);

    // The prompt was answered: a run begins, on behalf of the main window.
    void run_started(QWidget &main_window);
    // The runner returned, at the end of the sequence or at once.
    void run_ended();
    // The final alert of a run rings: a run with the interface returns before
    // it is answered, and the hold stays until it is.
    void final_alert_shown();
    // "Prosegui": no alert rings any more.
    void alert_answered();
    // "FINE", "Esci" or the main window closed.
    void program_ending();

private:
    void update();

    suspend_inhibitor &inhibitor_;
    QWidget *window_ = nullptr;
    int runs_ = 0;
    bool final_alert_ = false;
    bool held_ = false;
};
