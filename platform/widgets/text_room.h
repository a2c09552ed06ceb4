#pragma once

// The room a control gives its text.

class QRect;
class QWidget;

// Where the style draws the text of a label, a line edit or a button, in the
// control's own coordinates: inside a button's bevel and a line edit's frame
// and margins, not merely inside the widget's contents margins.
QRect text_room(const QWidget &control);
