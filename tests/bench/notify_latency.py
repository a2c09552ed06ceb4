"""From a period's end to its notification: the real program on a private
Xvfb with openbox, python3-dbusmock's notification daemon on a session bus
of the bench's own, zero-minute periods answered "No".

A zero-minute period ends as the program takes the key that answers the
prompt: the figure is the time from the X server taking that key to the
notification server being asked for the notification (the mock's own log of
the call, on the same wall clock). The program's first notification asks
the server's capabilities first; it is given apart.

Usage: notify_latency.py VORLIX_TIMER [RUNS]
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system"))
from desktop import Desktop  # noqa: E402
from processes import end, wait_for  # noqa: E402
from test_notifications import Bus, alert, alert_gone  # noqa: E402
from timer_driver import MAIN, PROSEGUI, ask_with, click_at, key, start, window  # noqa: E402
from Xlib import X, XK, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 20


def press(dpy, keysym):
    """Presses and releases a key; the wall-clock moment the server has taken
    the press."""
    code = dpy.keysym_to_keycode(XK.string_to_keysym(keysym))
    xtest.fake_input(dpy, X.KeyPress, code)
    dpy.sync()
    pressed = time.time()
    xtest.fake_input(dpy, X.KeyRelease, code)
    dpy.sync()
    return pressed


def main():
    with Desktop() as desktop:
        bus = Bus(desktop, ["body", "actions"])
        program = start(desktop, env=bus.env)
        dpy = display.Display(desktop.env["DISPLAY"])
        try:
            main_window = window(desktop, program, MAIN)
            took = []
            for _ in range(RUNS + 1):
                before = len(bus.notify_times())
                ask_with(desktop, program, main_window, "0")
                key(desktop, "Tab")          # "No"
                pressed = press(dpy, "Return")
                wait_for(lambda: len(bus.notify_times()) > before, 5, "the notification")
                took.append((bus.notify_times()[before] - pressed) * 1000)
                click_at(desktop, alert(desktop, program), *PROSEGUI)
                alert_gone(desktop, program, "Prosegui")
        finally:
            dpy.close()
            end(program)
            bus.close()
    first, rest = took[0], sorted(took[1:])
    print(f"period's end to Notify, first of the program (with GetCapabilities): {first:.1f} ms")
    print(f"period's end to Notify, next {len(rest)}: median {statistics.median(rest):.1f} ms, "
          f"min {rest[0]:.1f} ms, max {rest[-1]:.1f} ms")


if __name__ == "__main__":
    main()
