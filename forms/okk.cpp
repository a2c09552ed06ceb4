#include "okk.h"

#include "alert_message.h"
#include "finish_form.h"
#include "window_accessibility.h"

namespace windows {

OKK::OKK()
{
    // A screen reader speaks an alert's message whatever the person chose
    // for descriptions elsewhere.
    present_as(*this, QAccessible::AlertMessage);
    setupUi(this);
    finish_form(*this, form_frame::fixed, *Command1);
    speak_as_alert_message(*this, *Text1);
}

} // namespace windows
