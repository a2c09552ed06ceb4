#pragma once

// How the window manager presents a window: its type, title and task-bar entry.

class QWidget;

// Keeps the window off the task bar: _NET_WM_STATE_SKIP_TASKBAR.
void keep_off_taskbar(QWidget &window);

// Leaves the title bar without text, where Qt would show the program's name.
void show_no_title(QWidget &window);

// Gives a plain window the window manager's look of a tool window,
// _NET_WM_WINDOW_TYPE_UTILITY, at every mapping. Qt gives that type only to
// a Qt::Tool window, and makes that window transient for the program as a
// whole before it maps it; some managers hide such a window whenever another
// program is active, and read the relation as they take the window on.
void show_as_tool_window(QWidget &window);
