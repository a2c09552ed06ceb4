"""What the desktop's own tools (xprop, xwininfo) say about a window of the private desktop."""

import json
import re
import sys

from processes import output


def tool(desktop, *argv):
    """What a desktop tool prints on the private desktop, or "" when it fails."""
    return output(*argv, env=desktop.env) or ""


def managed(desktop, window):
    """Whether the window manager has taken the window on."""
    return "window state: Normal" in tool(desktop, "xprop", "-id", window, "WM_STATE")


def shown_by_manager(desktop, window):
    """Whether the window manager has taken the window on and shows it. Some
    managers write Normal once before they have reparented and mapped the
    window, and Iconic just after, before the Normal that lasts (mutter 48),
    so Normal alone may come before the window is up; read first, and the
    window then found viewable, it is the lasting one."""
    return managed(desktop, window) and "Map State: IsViewable" in tool(desktop, "xwininfo", "-id", window)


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


def sway_windows(desktop):
    """The X windows sway shows, as its tree has them: for each, from the
    bottom of what sway draws to its top, its id ("0x..."), its workspace's
    name, its outer rectangle (x, y, width, height: sway draws the frames
    itself and tells X clients nothing of them) and whether it floats. sway
    draws a workspace's floating windows above its tiled ones, and a
    full-screen window above both."""
    found = []

    def walk(node, workspace, floating):
        if node["type"] == "workspace":
            workspace = node["name"]
        if node.get("window"):
            rect, title = node["rect"], node["deco_rect"]
            # A floating window's title bar lies above its rectangle.
            top = rect["y"] - title["height"] if floating else rect["y"]
            found.append({"id": hex(node["window"]), "workspace": workspace, "floating": floating,
                          "full_screen": bool(node.get("fullscreen_mode")),
                          "outer": (rect["x"], top, rect["width"], rect["y"] + rect["height"] - top)})
        for child in node.get("nodes", []):
            walk(child, workspace, floating)
        for child in node.get("floating_nodes", []):
            walk(child, workspace, True)

    walk(json.loads(tool(desktop, "swaymsg", "-t", "get_tree")), None, False)
    return sorted(found, key=lambda w: (w["full_screen"], w["floating"]))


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
