"""What the desktop's own tools (xprop, xwininfo) say about a window of the private desktop."""

import re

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
