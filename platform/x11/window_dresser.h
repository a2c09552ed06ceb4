#pragma once

// Dresses the program's windows for the desktop, from outside them.

#include "window_dressing.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class QScreen;

// One for the program: the windows it dresses share what one of them
// learns of the desktop.
class window_dresser
{
public:
    // Call as the window is created, before it is first shown: gives it the
    // one object that holds its state on the desktop, x11_window.
    void dress(QWidget &window, const window_dressing &how);

    // Where a window opens: the main window on the primary monitor, every
    // other on the monitor that holds the main window's centre.
    QScreen *screen_for(const QWidget &window) const;

    // The last frame a window of ours was given, in device pixels: the best
    // guess for the next one before its own frame is known.
    std::optional<QMargins> last_frame;

private:
    QPointer<QWidget> main_window_;
};
