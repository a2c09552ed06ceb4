#include "form1.h"

#include "finish_form.h"
#include "widget_operations.h"

namespace windows {

Form1::Form1()
{
    setupUi(this);
    // Point sizes of a quarter point do not fit a Designer file.
    set_font_size(*Label3, 9.75f);
    set_font_size(*Label1, 26.25f);
    finish_form(*this, form_frame::sizable, *Command1);
}

} // namespace windows
