#include "okk.h"

#include "dpi_sizing.h"
#include "fixed_frame.h"
#include "readable_text.h"
#include "text_fitting.h"
#include "window_accessibility.h"

namespace windows {

OKK::OKK()
{
    // A screen reader reads an alert with its description, whatever the
    // person chose for descriptions elsewhere.
    present_as(*this, QAccessible::AlertMessage);
    setupUi(this);
    follow_font_dpi(*this);
    fit_text_where_face_missing(*this);
    keep_text_readable(*this);
    fix_frame(*this);
    Command1->setFocus();
    // The alert's description is its message, spoken when the alert becomes
    // active.
    connect(Text1, &QLineEdit::textChanged, this, &QWidget::setAccessibleDescription);
}

} // namespace windows
