/*
 * Finishes a form whose controls already exist, framing it only after the text steps because
 * fix_frame locks whatever size it has then.
 */
#include "finish_form.h"

#include "dpi_sizing.h"
#include "fixed_frame.h"
#include "readable_text.h"
#include "text_fitting.h"
#include "window_icon.h"

#include <QWidget>

void finish_form(QWidget &form, form_frame frame, QWidget &first_focus)
{
    follow_font_dpi(form);
    fit_text_where_face_missing(form);
    keep_text_readable(form);
    if (frame == form_frame::sizable)
        give_icon_after_first_paint(form);
    else
        fix_frame(form);
    first_focus.setFocus();
}
