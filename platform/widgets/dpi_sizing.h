#pragma once

// Windows that keep their physical size whatever the font DPI.

class QWidget;

// The Designer files hold sizes in pixels at 96 dpi, the fonts are in
// points: the window and its controls grow with the logical DPI as the fonts
// do, so that they keep their size in twips. Where Qt scales the windows
// itself, its logical DPI is what is left after its own scaling. Call before
// the window's first showing, which centres it by its size.
void follow_font_dpi(QWidget &window);
