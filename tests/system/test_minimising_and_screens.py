"""No window of the timer lost to minimising or to a screen that got
smaller, under openbox, which lets the person minimise every window: a
minimised interface window or alert is shown again at once, "AVVIO" brings
a minimised prompt back, and every window shown again, or visible as the
monitors change, lies wholly on a monitor.

Usage: test_minimising_and_screens.py VORLIX_TIMER
"""

import re
import sys
import time

from desktop import run_tests
from processes import check, end, wait_for
from window_tools import atoms, tool
from timer_driver import (MAIN, PROSEGUI, TOOLS, ask_with, click_at, key, outer_rect, prompt_ready,
                          run_with_the_interface, start, viewable, window)

MWM_MINIMIZE, MWM_MAXIMIZE = 0x8, 0x10   # of the Motif functions
BACK_WITHIN = 0.5   # seconds in which a minimised window of ours is shown again
WIDTH, HEIGHT = 1920, 1200


def wm_state(desktop, w):
    found = re.search(r"window state: (\w+)", tool(desktop, "xprop", "-id", w, "WM_STATE"))
    return found and found.group(1)


def shown_normally(desktop, w):
    return wm_state(desktop, w) == "Normal" and viewable(desktop, w) \
        and "_NET_WM_STATE_HIDDEN" not in (atoms(desktop, w, "_NET_WM_STATE") or set())


def state_of(desktop, w):
    return " ".join(tool(desktop, "xprop", "-id", w, "WM_STATE", "_NET_WM_STATE", "_NET_WM_ALLOWED_ACTIONS").split())


def minimise(desktop, w):
    tool(desktop, "xdotool", "windowminimize", "--sync", w)


def check_offers_no_minimise(desktop, w, what):
    """The Motif functions the window leaves to the manager: neither
    minimise nor maximise, for a manager that reads them."""
    found = re.search(r"= (0x[0-9a-f]+), (0x[0-9a-f]+)", tool(desktop, "xprop", "-id", w, "_MOTIF_WM_HINTS"))
    check(found and int(found.group(1), 16) & 1 and not int(found.group(2), 16) & (MWM_MINIMIZE | MWM_MAXIMIZE),
          f"{what} offers minimise or maximise: {tool(desktop, 'xprop', '-id', w, '_MOTIF_WM_HINTS')}")


def check_comes_back(desktop, w, what):
    wait_for(lambda: shown_normally(desktop, w), BACK_WITHIN, f"{what} to be shown again: {state_of(desktop, w)}")


def test_the_interface_window_minimised_comes_back(desktop):
    program = start(desktop)
    try:
        main, display = run_with_the_interface(desktop, program, "1")
        wait_for(lambda: shown_normally(desktop, display), 5, "the interface window")
        check_offers_no_minimise(desktop, display, "the interface window")
        minimise(desktop, display)
        try:
            check_comes_back(desktop, display, "the minimised interface window")
        finally:
            # A run started anew, answered "Sì", shows it whatever came of it.
            tool(desktop, "xdotool", "windowactivate", "--sync", main)
            key(desktop, "Return")
            prompt_ready(desktop, program)
            key(desktop, "Return")
        wait_for(lambda: shown_normally(desktop, display), 5,
                 f"the interface window at the next run: {state_of(desktop, display)}")
    finally:
        end(program)


def test_the_ringing_alert_minimised_comes_back(desktop):
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        ask_with(desktop, program, main, "0")
        key(desktop, "Tab", "Return")   # "No", and the final alert rings
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
        check_offers_no_minimise(desktop, alert, "the alert")
        minimise(desktop, alert)
        check_comes_back(desktop, alert, "the minimised alert")
        check("_NET_WM_STATE_ABOVE" in (atoms(desktop, alert, "_NET_WM_STATE") or set()),
              f"the alert is still above the others: {state_of(desktop, alert)}")
        check(program.poll() is None, "the program waits on the alert")
        tool(desktop, "xdotool", "windowactivate", "--sync", alert)
        # As a person would, once the alert has been drawn again: a click in
        # the very moment it is mapped again can be lost.
        time.sleep(0.3)
        click_at(desktop, alert, *PROSEGUI)
        wait_for(lambda: window(desktop, program, "OK") is None, 5, "Prosegui to end the alarm")
    finally:
        end(program)


def test_avvio_brings_the_minimised_prompt_back(desktop):
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        prompt = ask_with(desktop, program, main, "0")
        minimise(desktop, prompt)
        wait_for(lambda: wm_state(desktop, prompt) == "Iconic", 5, "the prompt to be minimised")
        tool(desktop, "xdotool", "windowactivate", "--sync", main)
        key(desktop, "Return")   # "AVVIO", the focus still on it
        wait_for(lambda: shown_normally(desktop, prompt), 5, f"AVVIO to show the prompt: {state_of(desktop, prompt)}")
    finally:
        end(program)


def monitors(desktop):
    """The monitors as xrandr lists them: x, y, width, height."""
    listed = tool(desktop, "xrandr", "--listmonitors")
    return [tuple(map(int, (x, y, w, h)))
            for w, h, x, y in re.findall(r"(\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", listed)]


def on_a_monitor(desktop, w):
    x, y, width, height = outer_rect(desktop, w)
    return any(mx <= x and my <= y and x + width <= mx + mw and y + height <= my + mh
               for mx, my, mw, mh in monitors(desktop))


def check_on_a_monitor(desktop, w, what):
    wait_for(lambda: on_a_monitor(desktop, w), 2,
             f"{what} to lie wholly on a monitor: outer rectangle {outer_rect(desktop, w)}, monitors {monitors(desktop)}")


def partly_on_a_monitor(desktop, w):
    x, y, width, height = outer_rect(desktop, w)
    return any(x < mx + mw and mx < x + width and y < my + mh and my < y + height
               for mx, my, mw, mh in monitors(desktop))


def screen_size(desktop, width, height):
    """The screen's one output set to a smaller mode, as when a laptop is taken
    off its large monitor."""
    name = f"{width}x{height}"
    if name not in tool(desktop, "xrandr"):
        # CVT timings; Xvfb draws no picture from them.
        tool(desktop, "xrandr", "--newmode", name, "60", str(width), str(width + 48), str(width + 152),
             str(width + 304), str(height), str(height + 3), str(height + 7), str(height + 30))
        tool(desktop, "xrandr", "--addmode", "screen", name)
    tool(desktop, "xrandr", "--output", "screen", "--mode", name)
    tool(desktop, "xrandr", "--fb", name)
    wait_for(lambda: monitors(desktop) == [(0, 0, width, height)], 5, f"the screen at {name}: {monitors(desktop)}")


def test_the_alert_shown_again_on_a_smaller_screen(desktop):
    for width, height in ((1024, 768), (640, 480)):
        screen_size(desktop, WIDTH, HEIGHT)
        program = start(desktop)
        try:
            main = window(desktop, program, MAIN)
            prompt = ask_with(desktop, program, main, "0")
            key(desktop, "Tab", "Return")   # "No"
            alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
            click_at(desktop, alert, *PROSEGUI)
            wait_for(lambda: window(desktop, program, "OK") is None, 5, "the alert to go")
            screen_size(desktop, width, height)
            tool(desktop, "xdotool", "windowactivate", "--sync", main)
            key(desktop, "Return")   # "AVVIO"
            prompt_ready(desktop, program)
            check_on_a_monitor(desktop, prompt, f"the prompt shown again at {width}x{height}")
            key(desktop, "Tab", "Return")
            alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
            check_on_a_monitor(desktop, alert, f"the alert shown again at {width}x{height}")
            print(f"{width}x{height}: the prompt and the alert shown again on the screen", flush=True)
        finally:
            end(program)
    screen_size(desktop, WIDTH, HEIGHT)


def test_a_monitor_removed_while_the_alert_rings(desktop):
    halves = {"left": 0, "right": WIDTH // 2}
    for name, x in halves.items():
        tool(desktop, "xrandr", "--setmonitor", name, f"{WIDTH // 2}/254x{HEIGHT}/317+{x}+0",
             "screen" if name == "left" else "none")
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        tool(desktop, "xdotool", "windowmove", "--sync", main, str(WIDTH // 2 + 200), "300")
        tool(desktop, "xdotool", "windowactivate", "--sync", main)
        ask_with(desktop, program, main, "0")
        key(desktop, "Tab", "Return")   # "No": the alert rings on the right monitor
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
        wait_for(lambda: outer_rect(desktop, alert)[0] >= WIDTH // 2, 5,
                 f"the alert on the right monitor: {outer_rect(desktop, alert)}")
        tool(desktop, "xrandr", "--delmonitor", "right")
        wait_for(lambda: len(monitors(desktop)) == 1, 5, f"the right monitor to go: {monitors(desktop)}")
        check_on_a_monitor(desktop, alert, "the ringing alert once its monitor went")
        # The person may keep the main window partly off the screen; it is
        # brought back once none of it is left on one.
        wait_for(lambda: partly_on_a_monitor(desktop, main), 2,
                 f"the main window once its monitor went: outer rectangle {outer_rect(desktop, main)}, "
                 f"monitors {monitors(desktop)}")
    finally:
        end(program)
        tool(desktop, "xrandr", "--delmonitor", "left")
        tool(desktop, "xrandr", "--delmonitor", "right")


if __name__ == "__main__":
    sys.exit(run_tests([test_the_interface_window_minimised_comes_back,
                        test_the_ringing_alert_minimised_comes_back,
                        test_avvio_brings_the_minimised_prompt_back,
                        test_a_monitor_removed_while_the_alert_rings,
                        test_the_alert_shown_again_on_a_smaller_screen],
                       TOOLS + ("xrandr",), window_manager="openbox", screen=f"{WIDTH}x{HEIGHT}"))
