#include "form1.h"

#include "dpi_sizing.h"
#include "readable_text.h"
#include "text_fitting.h"
#include "widget_operations.h"
#include "window_icon.h"

namespace windows {

Form1::Form1()
{
    setupUi(this);
    // Point sizes of a quarter point do not fit a Designer file.
    set_font_size(*Label3, 9.75f);
    set_font_size(*Label1, 26.25f);
    follow_font_dpi(*this);
    fit_text_where_face_missing(*this);
    keep_text_readable(*this);
    give_icon_after_first_paint(*this);
    Command1->setFocus();
}

} // namespace windows
