"""What the desktop's own tools (xprop, xwininfo) say about a window of the private desktop."""

import re
import sys

from processes import output


def tool(desktop, *argv):
    """What a desktop tool prints on the private desktop, or "" when it fails."""
    return output(*argv, env=desktop.env) or ""


def managed(desktop, window):
    """Whether the window manager has taken the window on."""
    return "window state: Normal" in tool(desktop, "xprop", "-id", window, "WM_STATE")


def atoms(desktop, window, prop):
    """The atoms of a window's property, as a set; None while it has none."""
    found = re.match(rf"{prop}\(ATOM\) =(.*)", tool(desktop, "xprop", "-id", window, prop))
    return None if found is None else set(re.findall(r"\w+", found.group(1)))


def geometry(desktop, window):
    """The window's client area on the screen, as xwininfo has it: x, y,
    width, height."""
    text = tool(desktop, "xwininfo", "-id", window)
    keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
    return tuple(int(re.search(rf"{key}:\s+(-?\d+)", text).group(1)) for key in keys)


SERVER_TIME = """
from Xlib import X, display
connection = display.Display()
window = connection.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly,
                                                 event_mask=X.PropertyChangeMask)
window.change_property(connection.intern_atom("WM_NAME"), connection.intern_atom("STRING"), 8, b"")
connection.flush()
while True:
    event = connection.next_event()
    if event.type == X.PropertyNotify:
        print(event.time)
        break
"""


def server_time(desktop):
    """The X server's time of now, as an event carries it: the time of a
    property change on a window of our own, asked in a process of its own
    with the desktop's display and authority."""
    return int(output(sys.executable, "-c", SERVER_TIME, env=desktop.env))
