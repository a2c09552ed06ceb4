#pragma once

// What a window is to the desktop, beyond what the window says of itself.

struct window_dressing
{
    // The program's main window: opened centred on the primary monitor, and
    // where the person works, so the others open on its monitor.
    bool main_window = false;
    // Opened with its outer rectangle centred on the main window's monitor;
    // otherwise where the manager puts a new window.
    bool centred = false;
    bool on_task_bar = true;
    // The manager's look of a tool window, with a title bar that shows no
    // text.
    bool tool_window = false;
    // Shown on every workspace, so that it follows the person from one to
    // another; otherwise on the one the person is on when it is shown.
    bool on_every_workspace = false;
    // Never given the keyboard: it has no controls.
    bool takes_focus = true;
    // Shown again at once when the manager minimises it, for the program
    // offers no way to bring it back.
    bool never_minimised = false;
};
