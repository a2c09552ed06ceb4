#pragma once

// Windows brought before the person: in front, and active where allowed.

#include "showing_service.h"

// On X11 a window shown for an answer carries the X server's time of now
// (see x11_window::show_for_answer); elsewhere Qt activates it, and where
// the desktop does not, it asks for attention.
class window_showing final : public showing_service
{
public:
    void show_in_front(QWidget &window) override;
    void show_for_answer(QWidget &window) override;
};
