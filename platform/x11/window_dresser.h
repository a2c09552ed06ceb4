#pragma once

// Dresses the program's windows for the desktop, from outside them.

#include "window_dressing.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QScreen;
class x11_window;

// One for the program: the windows it dresses share what one of them
// learns of the desktop, and it moves them onto a monitor when the
// monitors change.
class window_dresser
{
public:
    window_dresser();

    // Call as the window is created, before it is first shown: gives it the
    // one object that holds its state on the desktop, x11_window.
    void dress(QWidget &window, const window_dressing &how);

    // Where a window opens: the main window on the primary monitor, every
    // other on the monitor that holds the main window's centre, or on the
    // primary one while that centre is on none.
    QScreen *screen_for(const QWidget &window) const;

    // The last frame a window of ours was given, in device pixels: the best
    // guess for the next one before its own frame is known.
    std::optional<QMargins> last_frame;

    // The manager takes a window on with the frame's corner where the
    // client window was asked to go, as if the client window asked for its
    // frame's place, so each showing would move a window down and right by
    // its frame.
    bool frame_goes_where_client_asked = false;

private:
    void watch(QScreen *screen);
    void monitors_changed();

    QPointer<QWidget> main_window_;
    QList<QPointer<x11_window>> windows_;
    // The context of the connections to the screens' signals.
    QObject screens_watch_;
};
