#include "interfaccia.h"

#include "finish_form.h"
#include "widget_operations.h"
#include "window_accessibility.h"

namespace windows {

Interfaccia::Interfaccia()
{
    // A screen reader reads a dialog's labels: the question.
    present_as(*this, QAccessible::Dialog);
    setupUi(this);
    for (QWidget *control : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Command1),
                             static_cast<QWidget *>(Command2)})
        set_font_size(*control, 13.5f);
    finish_form(*this, form_frame::sizable, *Command1);
}

} // namespace windows
