#pragma once

// The last steps of making a form, the same for every window with controls.

class QWidget;

enum class form_frame { sizable, fixed };

// Once the Designer file is set up and the program's own font sizes are
// given: the form and its controls grown with the font DPI, their texts made
// to fit where their face is missing and kept readable on a dark face, in
// that order, since each step measures what the one before left; then its
// frame, a sizable one with the program's icon or a fixed one of the size
// now reached; and the focus on the control that has it at the first
// showing.
void finish_form(QWidget &form, form_frame frame, QWidget &first_focus);
