#include "forms.h"

namespace windows {

Form1::Form1()
{
    setupUi(this);
}

Interfaccia::Interfaccia()
{
    setupUi(this);
}

OKK::OKK()
{
    setupUi(this);
}

Display::Display()
{
    setupUi(this);
    setAutoFillBackground(true);
    paint_background();
}

void Display::set_background(colour background)
{
    background_ = background;
    paint_background();
}

void Display::paint_background()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background_.paint(palette));
    setPalette(palette);
}

} // namespace windows
