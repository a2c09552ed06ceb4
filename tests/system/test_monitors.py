"""The timer's windows on one X screen of two monitors side by side, made
with xrandr --setmonitor: the main window opens centred on the primary
monitor, the prompt and the alert on the monitor that holds the main
window's centre, each by its outer rectangle.

Usage: test_monitors.py VORLIX_TIMER WINDOW_MANAGER
"""

import sys

from desktop import run_tests
from processes import check, end, wait_for
from window_tools import tool
from x_server import WINDOW_MANAGERS
from timer_driver import MAIN, TOOLS, answer, ask_with, outer_rect, start, window

WINDOW_MANAGER = sys.argv[2] if len(sys.argv) > 2 else "openbox"
WIDTH, HEIGHT = 1920, 1080
# x, y of each monitor on the screen of both.
MONITORS = {"left": (0, 0), "right": (WIDTH, 0)}


def set_monitors(desktop, primary):
    """The two monitors, one of them primary. The primary one takes the
    screen's one output, the primary output, so that the output's own
    monitor over the whole screen goes and the primary output lies in the
    primary monitor, as with two real monitors."""
    for name in MONITORS:
        tool(desktop, "xrandr", "--delmonitor", name)
    for name, (x, y) in MONITORS.items():
        tool(desktop, "xrandr", "--setmonitor", ("*" if name == primary else "") + name,
             f"{WIDTH}/508x{HEIGHT}/286+{x}+{y}", "screen" if name == primary else "none")
    listed = tool(desktop, "xrandr", "--listmonitors")
    check(listed.startswith("Monitors: 2") and f"*{primary} " in listed, f"the monitors: {listed}")


def centred_on(desktop, w, monitor):
    """Whether the window's outer rectangle is centred on the monitor."""
    if "_NET_FRAME_EXTENTS(CARDINAL)" not in tool(desktop, "xprop", "-id", w, "_NET_FRAME_EXTENTS"):
        return False
    x, y, width, height = outer_rect(desktop, w)
    mx, my = MONITORS[monitor]
    return abs(x + width / 2 - (mx + WIDTH / 2)) <= 1 and abs(y + height / 2 - (my + HEIGHT / 2)) <= 1


def check_opens_on(desktop, w, monitor, what):
    wait_for(lambda: centred_on(desktop, w, monitor), 5,
             f"{what} to open centred on the {monitor} monitor: outer rectangle {outer_rect(desktop, w)}")


def test_the_windows_open_where_the_person_works(desktop):
    # The primary monitor, and the monitor the person moves the main window
    # to before the prompt first comes, if any.
    rows = [("left", None), ("right", None), ("left", "right"), ("right", "left")]
    for primary, moved_to in rows:
        set_monitors(desktop, primary)
        program = start(desktop)
        try:
            main = window(desktop, program, MAIN)
            check_opens_on(desktop, main, primary, f"the main window (primary {primary})")
            works_on = primary
            if moved_to:
                mx, my = MONITORS[moved_to]
                tool(desktop, "xdotool", "windowmove", "--sync", main, str(mx + 300), str(my + 200))
                wait_for(lambda: outer_rect(desktop, main)[0] // WIDTH == mx // WIDTH, 5,
                         f"the main window to move to the {moved_to} monitor")
                tool(desktop, "xdotool", "windowactivate", "--sync", main)
                works_on = moved_to
            row = f"primary {primary}, main window on the {works_on} monitor"
            prompt = ask_with(desktop, program, main, "0")
            check_opens_on(desktop, prompt, works_on, f"the prompt ({row})")
            answer(desktop, False)   # and the final alert of a run of no minutes
            alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
            check_opens_on(desktop, alert, works_on, f"the alert ({row})")
            print(f"{WINDOW_MANAGER}: {row}: main window, prompt and alert where they belong", flush=True)
        finally:
            end(program)


if __name__ == "__main__":
    sys.exit(run_tests([test_the_windows_open_where_the_person_works],
                       TOOLS + (WINDOW_MANAGERS[WINDOW_MANAGER][0][0], "xrandr"),
                       window_manager=WINDOW_MANAGER, screen=f"{2 * WIDTH}x{HEIGHT}"))
