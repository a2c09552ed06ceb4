#include "okk.h"

#include "finish_form.h"
#include "window_accessibility.h"

namespace windows {

OKK::OKK()
{
    // A screen reader reads an alert with its description, whatever the
    // person chose for descriptions elsewhere.
    present_as(*this, QAccessible::AlertMessage);
    setupUi(this);
    finish_form(*this, form_frame::fixed, *Command1);
    // The alert's description is its message, spoken when the alert becomes
    // active.
    connect(Text1, &QLineEdit::textChanged, this, &QWidget::setAccessibleDescription);
}

} // namespace windows
