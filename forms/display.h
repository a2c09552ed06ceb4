#pragma once

#include "colour.h"
#include "ui_display.h"

#include <QWidget>

namespace windows {

// The interface window: no controls, only its background colour speaks.
class Display : public QWidget, public Ui::Display
{
public:
    Display();

    colour background() const { return background_; }
    void set_background(colour background);

private:
    void paint_background();

    colour background_ = colour::system(QPalette::Base);
};

} // namespace windows
