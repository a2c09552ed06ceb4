#include "display.h"

#include "dpi_sizing.h"
#include "fixed_frame.h"

namespace windows {

Display::Display()
{
    setupUi(this);
    follow_font_dpi(*this);
    // A plain window whose tool-window look the desktop gives it from
    // outside. Like a tool window it does not keep the program running once
    // the user has closed the other windows.
    fix_frame(*this);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    paint_background();
}

void Display::set_background(colour background)
{
    background_ = background;
    paint_background();
    // The flip marks the start of a period: painted now, not after whatever
    // the program does before it next returns to the event loop.
    repaint();
}

void Display::paint_background()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background_.paint(palette));
    setPalette(palette);
}

} // namespace windows
