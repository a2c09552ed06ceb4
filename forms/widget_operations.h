#pragma once

// What the timer changes on the windows' controls and windows at run time.

#include "colour.h"

class QWidget;

// The text attributes the alerts change on a control, each on its own.
void set_text_colour(QWidget &control, colour text_colour);
void set_font_size(QWidget &control, float points);
void set_bold(QWidget &control, bool on);
void set_underline(QWidget &control, bool on);

// Takes a window out of the minimised or maximised state.
void set_state_normal(QWidget &window);
