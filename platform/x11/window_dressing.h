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
};
