#pragma once

// Under a Wayland session, asks Qt for its X11 platform through XWayland when
// that is there: Wayland gives a client no way to keep a window on top.
// Call before the QApplication is made; an explicit QT_QPA_PLATFORM wins.
void prefer_x11_platform();
