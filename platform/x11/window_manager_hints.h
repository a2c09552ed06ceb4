#pragma once

class QWidget;

// Window-manager hints that Qt has no call for. Each takes effect every time
// the window is shown; off the X11 platform they do nothing, except that a
// centred window is still centred.

// Centres the window's outer rectangle, frame and title bar included, on its
// screen the first time it is shown. Makes the native window at once and asks
// the window manager for the frame it will get, so the answer comes in while
// the rest of the window is built; where the manager does not answer, the
// frame it sets once the window is shown corrects the place.
void centre_when_first_shown(QWidget &window);

// A window that is hidden and shown again comes back with its frame where it
// was, whatever the window manager did with the client window meanwhile.
void keep_place_when_hidden(QWidget &window);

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

// Puts the window into the always-on-top band or takes it out, at once when
// it is shown and at every later showing, without the change of Qt's window
// flags that makes Qt replace the native window at the next showing. False
// where this is not possible: then the window's flags are the way.
bool keep_above(QWidget &window, bool above);

// Makes the X server's time of now the user time that Qt writes at the
// window's next mapping and sends with its next activation request:
// focus-stealing prevention weighs it against the input the person gave
// other programs meanwhile.
void take_fresh_user_time(QWidget &window);

// Where the window is still not active, it asks for attention: the
// manager's _NET_WM_STATE_DEMANDS_ATTENTION and the urgency hint, which go
// once the window is activated or hidden.
void ask_attention_unless_active(QWidget &window);
