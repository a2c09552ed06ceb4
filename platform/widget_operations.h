#pragma once

#include "colour.h"

class QWidget;

// The text attributes the alerts change on a control, each on its own.
void set_text_colour(QWidget &control, colour text_colour);
void set_font_size(QWidget &control, float points);
void set_bold(QWidget &control, bool on);
void set_underline(QWidget &control, bool on);

// Makes a window visible in front of the others, without making it modal.
void show_in_front(QWidget &window);

// Shows a window that waits for the person's answer: in front and active
// where the window manager allows it; where it does not, the window asks for
// attention.
void show_for_answer(QWidget &window);

// Takes a window out of the minimised or maximised state.
void set_state_normal(QWidget &window);
