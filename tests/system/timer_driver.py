"""The timer driven on a private desktop as a person drives it: started,
its windows found by their titles, keys and clicks sent to it, its prompt
answered. The program is the first argument of every test that drives it.
"""

import os
import re
import sys
import time

from desktop import TOOLS as DESKTOP_TOOLS
from processes import check, wait_for
from window_tools import atoms, geometry, shown_by_manager, sway_windows, tool

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
TOOLS = DESKTOP_TOOLS + ("xdotool",)
SCREEN = (1280, 1024)   # the private desktop's screen unless a test asks for another

MAIN = "Temporizztore programmabile per Vorlix"
PROMPT_GUARD = 0.5   # seconds the prompt ignores keys once shown or made active


def start(desktop, wrapper=(), env=None, **extra_env):
    """The program on the desktop, in the desktop's environment or the one
    given, once its main window shows."""
    env = dict(desktop.env if env is None else env, **extra_env)
    program = desktop.spawn([*wrapper, PROGRAM], env=env, cwd=desktop.folder, log="program")
    main = wait_for(lambda: window(desktop, program, MAIN), 15, "the main window")
    # Some managers tell the frame only as they map the window (mutter 48),
    # and the program then centres it anew: a click meant for a control
    # waits until the window stands still.
    settled(lambda: geometry(desktop, main))
    return program


def shown_windows(desktop, program):
    """The program's windows that the window manager shows: {id: title}."""
    listed = tool(desktop, "xprop", "-root", "_NET_CLIENT_LIST")
    ids = re.findall(r"0x[0-9a-f]+", listed)
    shown = {}
    for w in ids:
        if f"= {program.pid}" not in tool(desktop, "xprop", "-id", w, "_NET_WM_PID"):
            continue
        if not shown_by_manager(desktop, w):
            continue
        name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', tool(desktop, "xprop", "-id", w, "_NET_WM_NAME"))
        shown[w] = name.group(1) if name else ""
    return shown


def window(desktop, program, title):
    for w, name in shown_windows(desktop, program).items():
        if name == title:
            return w
    return None


def outer_rect(desktop, w):
    """The window's rectangle with the frame the window manager gives it."""
    if "SWAYSOCK" in desktop.env:
        return next(found["outer"] for found in sway_windows(desktop) if found["id"] == w)
    x, y, width, height = geometry(desktop, w)
    text = tool(desktop, "xprop", "-id", w, "_NET_FRAME_EXTENTS")
    left, right, top, bottom = map(int, re.findall(r"\d+", text.split("=")[1]))
    return x - left, y - top, width + left + right, height + top + bottom


def atom_set(desktop, w, prop):
    return atoms(desktop, w, prop) or set()


def stacking(desktop):
    """The managed windows from the bottom of the stack to its top."""
    if "SWAYSOCK" in desktop.env:
        # sway draws by its tree, not by the X stacking order.
        return [found["id"] for found in sway_windows(desktop)]
    listed = tool(desktop, "xprop", "-root", "_NET_CLIENT_LIST_STACKING")
    return re.findall(r"0x[0-9a-f]+", listed)


def key(desktop, *keys):
    tool(desktop, "xdotool", "key", "--clearmodifiers", *keys)


def click_at(desktop, w, x, y):
    """A mouse click at a point of the window's client area."""
    tool(desktop, "xdotool", "mousemove", "--window", w, str(x), str(y), "click", "1")


def has_keyboard(desktop, w):
    """Whether the window is the active one and the X server sends it the
    keys: a key typed before goes to whichever window had them."""
    focus = tool(desktop, "xdotool", "getwindowfocus").strip()
    return active(desktop) == int(w, 16) and focus.isdigit() and int(focus) == int(w, 16)


def click_for_keys(desktop, w, x, y):
    """A click at a point of the window once it is mapped, as a person clicks
    what is shown, and then the wait for the window to have the keyboard:
    the manager gives it a new window a moment after mapping it, and a
    Wayland compositor knows nothing of a click sent to Xwayland, which the
    program answers by asking for the window's activation."""
    wait_for(lambda: viewable(desktop, w), 10, f"{w} to be mapped")
    click_at(desktop, w, x, y)
    wait_for(lambda: has_keyboard(desktop, w), 10, f"{w} to have the keyboard")


def type_sequence(desktop, main, text):
    """Puts the text into the sequence box, as a person would, and leaves the
    focus on "AVVIO"."""
    click_for_keys(desktop, main, 96 + 168, 208 + 18)
    key(desktop, "ctrl+a", "BackSpace")
    tool(desktop, "xdotool", "type", "--delay", "20", text)
    key(desktop, "shift+Tab")


def active(desktop):
    found = re.search(r"window id # (0x[0-9a-f]+)", tool(desktop, "xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return found and int(found.group(1), 16)


def prompt_ready(desktop, program, what="the prompt"):
    """The prompt, once it takes keys: once it has the keyboard, which the
    manager gives it a moment after showing it, and once it no longer
    ignores them, for a moment from its showing and from its activation."""
    prompt = wait_for(lambda: window(desktop, program, "Interfaccia"), 10, what)
    wait_for(lambda: has_keyboard(desktop, prompt), 10, f"{what} to have the keyboard")
    time.sleep(PROMPT_GUARD + 0.1)
    return prompt


def ask_with(desktop, program, main, text):
    """Types the sequence and presses "AVVIO": the prompt that comes, once it
    takes keys."""
    type_sequence(desktop, main, text)
    key(desktop, "Return")
    return prompt_ready(desktop, program)


def answer(desktop, interface):
    """Answers the prompt from the keyboard with "Sì" or "No", the focus on
    "Sì" where a prompt's first showing puts it."""
    if interface:
        key(desktop, "Return")
    else:
        key(desktop, "Tab", "Return")


PROSEGUI = (32 + 68, 104 + 28)   # the middle of "Prosegui" in the alert's client area


def check_centred(desktop, w, what):
    x, y, width, height = outer_rect(desktop, w)
    centre = (x + width / 2, y + height / 2)
    check(abs(centre[0] - SCREEN[0] / 2) <= 1 and abs(centre[1] - SCREEN[1] / 2) <= 1,
          f"{what} is not centred by its frame: outer rectangle {x},{y} {width}x{height}")


def settled(read):
    """What read() returns once two readings a moment apart agree."""
    previous = None
    deadline = time.monotonic() + 5
    while True:
        current = read()
        if current == previous or time.monotonic() > deadline:
            return current
        previous = current
        time.sleep(0.1)


def settled_outer_rect(desktop, w):
    """The outer rectangle once two readings a moment apart agree."""
    return settled(lambda: outer_rect(desktop, w))


def viewable(desktop, w):
    return "Map State: IsViewable" in tool(desktop, "xwininfo", "-id", w)


def listed_window(desktop, program, title):
    """A window of the program that the window manager lists, shown or not."""
    listed = tool(desktop, "xprop", "-root", "_NET_CLIENT_LIST")
    for w in re.findall(r"0x[0-9a-f]+", listed):
        names = tool(desktop, "xprop", "-id", w, "_NET_WM_PID", "_NET_WM_NAME")
        if f"= {program.pid}" in names and re.search(rf'_NET_WM_NAME\(UTF8_STRING\) = "?{re.escape(title)}"?$', names, re.M):
            return w
    return None


def run_with_the_interface(desktop, program, sequence):
    """Types the sequence, presses "AVVIO" and answers "Sì": the main window
    and the interface window, once it is mapped."""
    main = window(desktop, program, MAIN)
    ask_with(desktop, program, main, sequence)
    key(desktop, "Return")   # "Sì"
    display = wait_for(lambda: listed_window(desktop, program, ""), 10, "the interface window")
    wait_for(lambda: viewable(desktop, display), 5, "the interface window to be mapped")
    return main, display
