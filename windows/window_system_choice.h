#pragma once

// Chooses Qt's window system before the QApplication is made, since Qt ends
// the program with an abort when no platform plugin reaches a display. Under
// a Wayland session it prefers X11 through XWayland when that is there:
// Wayland gives a client no way to keep a window on top. An explicit
// QT_QPA_PLATFORM wins. Returns false, after one line on stderr, when
// neither an X server nor a Wayland compositor answers.
bool choose_window_system();
