#pragma once

// Qt's window system, chosen before the QApplication is made.

// Under a Wayland session X11 through Xwayland comes first when the session
// names both: Wayland gives a client no way to keep a window on top. An
// explicit QT_QPA_PLATFORM wins. Only where the session names neither
// DISPLAY nor WAYLAND_DISPLAY are the default places tried. Returns false,
// after one line on stderr, when nothing answers; from then until
// window_system_connected(), a failure of Qt to connect, to the platform
// chosen here or to the one QT_QPA_PLATFORM names, ends the program with
// that same line and status 1 rather than with an abort.
bool choose_window_system();

// Qt has connected: its messages go their usual way again, those held back
// meanwhile included.
void window_system_connected();
