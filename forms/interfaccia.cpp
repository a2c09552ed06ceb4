#include "interfaccia.h"

#include "dpi_sizing.h"
#include "readable_text.h"
#include "text_fitting.h"
#include "widget_operations.h"
#include "window_accessibility.h"
#include "window_icon.h"

namespace windows {

Interfaccia::Interfaccia()
{
    // A screen reader reads a dialog's labels: the question.
    present_as(*this, QAccessible::Dialog);
    setupUi(this);
    for (QWidget *control : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Command1),
                             static_cast<QWidget *>(Command2)})
        set_font_size(*control, 13.5f);
    follow_font_dpi(*this);
    fit_text_where_face_missing(*this);
    keep_text_readable(*this);
    give_icon_after_first_paint(*this);
    Command1->setFocus();
}

} // namespace windows
