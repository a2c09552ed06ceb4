"""The real timer where there is no X server of its own: on a headless
Wayland compositor (mutter) with Xwayland, as a GNOME session under Wayland
has it, and with no display at all.

Usage: test_wayland.py VORLIX_TIMER
"""

import os
import re
import subprocess
import sys

from desktop import run_tests
from processes import check, end, wait_for
from window_tools import tool
from timer_driver import MAIN, PROGRAM, answer, ask_with, start, viewable, window

TOOLS = ("dbus-daemon", "mutter", "Xwayland", "pulseaudio", "pactl", "parec", "xprop", "xwininfo", "xdotool")


def session_env(desktop, *dropped, **extra):
    """The desktop's environment as a session gives it, without the test's
    choice of Qt platform."""
    env = {k: v for k, v in desktop.env.items() if k not in dropped + ("QT_QPA_PLATFORM",)}
    env.update(extra)
    return env


# Where the session names no display, or names one that does not answer.
NO_DISPLAY_ROWS = [
    ("nothing named", {}),
    ("an X display with no server", {"DISPLAY": ":4242"}),
    ("a Wayland display with no compositor", {"WAYLAND_DISPLAY": "wayland-nobody"}),
    ("both named, neither answers", {"DISPLAY": ":4242", "WAYLAND_DISPLAY": "wayland-nobody"}),
    ("X11 asked for by name, no server", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":4242"}),
    ("Wayland asked for by name, no compositor",
     {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-nobody"}),
]


def test_no_display_is_one_line_and_status_1(desktop):
    check(not os.path.exists("/tmp/.X11-unix/X4242"), "display :4242 is free")
    for row, named in NO_DISPLAY_ROWS:
        env = session_env(desktop, "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", **named)
        done = subprocess.run([PROGRAM], env=env, cwd=desktop.folder, capture_output=True, text=True, timeout=20)
        check(done.returncode == 1, f"{row}: status {done.returncode}, not 1: {done.stderr}")
        lines = done.stderr.splitlines()
        check(len(lines) == 1 and "DISPLAY" in lines[0] and "WAYLAND_DISPLAY" in lines[0],
              f"{row}: one line that names both: {lines}")
        check(done.stdout == "", f"{row}: nothing on stdout: {done.stdout!r}")


def test_through_xwayland_with_the_alert(desktop):
    # Both are there: the program takes X11, which can keep a window on top.
    program = start(desktop, env=session_env(desktop))
    try:
        main = wait_for(lambda: window(desktop, program, MAIN), 10, "the main window")
        # A sequence of no time, typed into the box clicked as a person
        # would, once the window has the keyboard; then "No", and the alert
        # comes at once.
        prompt = ask_with(desktop, program, main, "0")
        tool(desktop, "xdotool", "windowactivate", "--sync", prompt)
        answer(desktop, False)
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
        # The compositor lists a window as it takes it on, and maps it a
        # moment later.
        wait_for(lambda: viewable(desktop, alert), 10, "the alert to be mapped")
        check(program.poll() is None, "the program runs on")
    finally:
        end(program)


def test_natively_on_wayland(desktop):
    # Without DISPLAY, Qt's Wayland platform plugin. libwayland's own log of
    # the protocol shows the main window reach the compositor (libwayland
    # 1.21 names the object xdg_toplevel@31, 1.23 xdg_toplevel#31).
    env = session_env(desktop, "DISPLAY", "XAUTHORITY", WAYLAND_DEBUG="1")
    program = desktop.spawn([PROGRAM], env=env, cwd=desktop.folder, log="native")
    title = re.compile(r'xdg_toplevel[@#]\d+\.set_title\("' + MAIN + r'"\)')

    def titled():
        with open(desktop.path("logs", "native"), errors="replace") as f:
            return title.search(f.read())
    try:
        wait_for(titled, 15, "the main window as a Wayland toplevel")
        check(program.poll() is None, "the program runs on")
    finally:
        end(program)


if __name__ == "__main__":
    sys.exit(run_tests([test_no_display_is_one_line_and_status_1, test_through_xwayland_with_the_alert,
                        test_natively_on_wayland], TOOLS, window_manager="mutter_wayland"))
