#pragma once

class QWidget;

// Window-manager hints that Qt has no call for. Each takes effect every time
// the window is shown; off the X11 platform they do nothing, except that a
// centred window is still centred.

// Centres the window's outer rectangle, frame and title bar included, on its
// screen the first time it is shown; later shows keep its place.
void centre_when_first_shown(QWidget &window);

// Keeps the window off the task bar: _NET_WM_STATE_SKIP_TASKBAR.
void keep_off_taskbar(QWidget &window);

// Leaves the title bar without text, where Qt would show the program's name.
void show_no_title(QWidget &window);
