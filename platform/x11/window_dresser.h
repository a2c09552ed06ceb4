#pragma once

// Dresses the program's windows for the desktop, from outside them.

#include "window_dressing.h"
#include "window_placement.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class window_placer;

// One for the program: the windows it dresses share what one of them
// learns of the window manager, and it moves them onto a monitor when the
// monitors change.
class window_dresser
{
public:
    window_dresser();

    // Call as the window is created, before it is first shown, and once:
    // gives it its x11_window on X11, which holds its state on the desktop,
    // and its window_placer.
    void dress(QWidget &window, const window_dressing &how);

    // What the windows have learned of the manager so far.
    const manager_knowledge &manager() const { return manager_; }

private:
    void watch(QScreen *screen);
    void monitors_changed();
    // The monitor the window opens on, as things are now.
    QRect monitor_for(const QWidget &window) const;

    manager_knowledge manager_;
    QPointer<QWidget> main_window_;
    QList<QPointer<window_placer>> placers_;
    // The context of the connections to the screens' signals.
    QObject screens_watch_;
};
