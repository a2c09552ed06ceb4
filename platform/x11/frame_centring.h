#pragma once

// A window centred on its screen by its outer rectangle, frame included.

class QWidget;

// Centres the window's outer rectangle, frame and title bar included, the
// first time it is shown, on the screen that holds the centre of the main
// window, where the person works; on the primary screen while the main
// window is not shown. Makes the native window at once and asks
// the window manager for the frame it will get, so the answer comes in while
// the rest of the window is built. The first window is centred by that
// answer where it has come by its showing; later windows, shown as they are
// made, by the frame the manager gave the one before; either is placed again
// once its own frame is known, if it differs. Nothing waits for the manager.
// Off X11 the window is centred by its client area.
void centre_when_first_shown(QWidget &window);

// The same for the program's main window, centred on the primary screen.
void centre_main_window_when_first_shown(QWidget &main);
