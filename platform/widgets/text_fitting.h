#pragma once

// Texts made to fit their controls where the face they name is missing.

class QWidget;

// Where the face a control of the window names is missing, another one
// stands in with other metrics: the control's text is made smaller until it
// fits, each time the program changes the text or its font. Controls whose
// face is there are left as they are.
void fit_text_where_face_missing(QWidget &window);
