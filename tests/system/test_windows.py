"""The timer's windows under one window manager, on a private desktop where
another program, a full-screen xterm, has the keyboard: the alerts come up
above it and take the focus, or ask for attention; keys typed just as an
alert appears answer nothing; the interface window stays in view; windows
keep their places and stay off the task bar where they should.

Usage: test_windows.py VORLIX_TIMER WINDOW_MANAGER
"""

import json
import re
import sys
import time

import screenshot
from desktop import run_tests
from processes import check, end, output, wait_for
from wayland_compositors import WAYLAND_COMPOSITORS, compositor_tools
from window_tools import server_time, sway_windows, tool
from x_server import WINDOW_MANAGERS
from timer_driver import (MAIN, PROSEGUI, SCREEN, TOOLS, ask_with, atom_set, click_at, key, listed_window, outer_rect,
                          prompt_ready, run_with_the_interface, settled_outer_rect, stacking, start, type_sequence,
                          viewable, window)

WINDOW_MANAGER = sys.argv[2] if len(sys.argv) > 2 else "openbox"
# The programs of the row: a window manager on Xvfb, or a Wayland
# compositor with Xwayland.
MANAGER_TOOLS = (compositor_tools(WINDOW_MANAGER) if WINDOW_MANAGER in WAYLAND_COMPOSITORS
                 else (WINDOW_MANAGERS[WINDOW_MANAGER][0][0],))

ALERT_COLOUR = (0xFF, 0xFF, 0x80)
KEY_DELAY = 0.5                  # seconds an alert ignores the keyboard


def pid_window(desktop, pid):
    """The managed window of another program, by its process id."""
    listed = tool(desktop, "xprop", "-root", "_NET_CLIENT_LIST")
    for w in re.findall(r"0x[0-9a-f]+", listed):
        if f"= {pid}" in tool(desktop, "xprop", "-id", w, "_NET_WM_PID"):
            return w
    return None


def active(desktop):
    found = re.search(r"window id # (0x[0-9a-f]+)", tool(desktop, "xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return found and int(found.group(1), 16)


def is_active(desktop, w):
    return active(desktop) == int(w, 16)


def user_time(desktop, w):
    """The user time Qt writes at every showing, on the window or on the
    window it names for it."""
    named = re.search(r"window id # (0x[0-9a-f]+)", tool(desktop, "xprop", "-id", w, "_NET_WM_USER_TIME_WINDOW"))
    found = re.search(r"= (\d+)", tool(desktop, "xprop", "-id", named.group(1) if named else w, "_NET_WM_USER_TIME"))
    return found and int(found.group(1))


# The red, green and blue of the pixel at the middle of a window, read from
# the window alone.
PIXEL_AT_CENTRE = """
import sys
from Xlib import X, display
connection = display.Display()
window = connection.create_resource_object("window", int(sys.argv[1], 16))
size = window.get_geometry()
visual = next(v for d in connection.screen().allowed_depths for v in d.visuals
              if v.visual_id == window.get_attributes().visual)
pixel = int.from_bytes(window.get_image(size.width // 2, size.height // 2, 1, 1, X.ZPixmap, 0xFFFFFFFF).data[:4],
                       "little" if connection.display.info.image_byte_order == X.LSBFirst else "big")
print(*((pixel & mask) * 255 // mask for mask in (visual.red_mask, visual.green_mask, visual.blue_mask)))
"""


def colour_at_centre(desktop, w):
    """The colour at the middle of the window's client area. Taken from the
    window itself: Xvfb's image of the whole screen keeps the black of a
    window mapped after the first until the window is exposed anew, though
    the window holds what the program drew. Under sway, Xwayland refuses
    xwd's image of the interface window (BadMatch) while the xterm is tiled
    beside the main window, and gives a pixel of it asked for alone."""
    if WINDOW_MANAGER == "sway":
        return tuple(map(int, output(sys.executable, "-c", PIXEL_AT_CENTRE, w, env=desktop.env).split()))
    width, height, rows = screenshot.grab(desktop.env, w)
    return tuple(rows[height // 2][3 * (width // 2):3 * (width // 2) + 3])


def near(colour, wanted, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def activate(desktop, w):
    """The person brings the window to the front. sway takes a program's
    request to activate a window for a request for attention, so it is told
    by its own command."""
    if WINDOW_MANAGER == "sway":
        tool(desktop, "swaymsg", f"[id={int(w, 16)}] focus")
        wait_for(lambda: is_active(desktop, w), 5, f"{w} to be active")
    else:
        tool(desktop, "xdotool", "windowactivate", "--sync", w)


def xterm_on_top(desktop, *placement):
    """An xterm, active, and typed into as a person would."""
    xterm = desktop.spawn(["xterm", *placement], log="xterm")
    w = wait_for(lambda: pid_window(desktop, xterm.pid), 10, "the xterm")
    activate(desktop, w)
    wait_for(lambda: is_active(desktop, w) and viewable(desktop, w), 10, "the xterm to be active")
    tool(desktop, "xdotool", "type", "--delay", "10", "echo")
    return xterm, w


def answer_unseen(desktop, prompt, keys):
    """Answers the prompt with keys sent to it alone, as if the person had
    answered it and then gone on typing in the xterm: the timer's last
    input is older than the xterm's."""
    tool(desktop, "xdotool", "key", "--window", prompt, *keys)


# A full-screen program stays above the alert under these managers: i3 and
# sway keep another program's new window off a full-screen one (their
# default popup_during_fullscreen smart), fluxbox keeps a full-screen window
# in a layer above the windows kept on top. There the alert asks for
# attention.
FULL_SCREEN_STAYS_ABOVE = WINDOW_MANAGER in ("i3", "fluxbox", "sway")
# i3 has no always-on-top band: a floating window goes under whichever
# window the person works in. sway draws floating windows above tiled ones.
KEEPS_WINDOWS_ABOVE = WINDOW_MANAGER != "i3"
# sway's X window manager writes a window's _NET_WM_STATE with the states it
# knows alone (its _NET_SUPPORTED), none of those the program asks for
# (above, off the task bar, sticky); sway has no task bar.
SHOWS_OUR_STATES = WINDOW_MANAGER != "sway"
# sway places every window itself, whatever place the program asks for: it
# tiles one that can be resized, as the main window, and centres a
# floating one by its client area.
PLACES_BY_ITSELF = WINDOW_MANAGER == "sway"
# sway tells X clients nothing of its workspaces and reads neither
# _NET_WM_DESKTOP nor _NET_WM_STATE_STICKY: a window stays on the workspace
# it was mapped on, and no window of a program follows the person.
KEEPS_WINDOWS_ON_THEIR_WORKSPACE = WINDOW_MANAGER == "sway"


def asks_for_attention(desktop, w):
    return ("_NET_WM_STATE_DEMANDS_ATTENTION" in atom_set(desktop, w, "_NET_WM_STATE")
            or "urgency" in tool(desktop, "xprop", "-id", w, "WM_HINTS").lower())


def check_in_front(desktop, alert, xterm, what):
    """The alert is seen above the full-screen xterm and has the focus, or
    asks for attention where the window manager keeps the focus."""
    wait_for(lambda: is_active(desktop, alert)
             or "_NET_WM_STATE_DEMANDS_ATTENTION" in atom_set(desktop, alert, "_NET_WM_STATE"),
             5, f"{what} to be active or to ask for attention")
    wait_for(lambda: near(colour_at_centre(desktop, alert), ALERT_COLOUR), 5,
             f"{what} to show its colour (it shows {colour_at_centre(desktop, alert)} at its centre)")
    order = stacking(desktop)
    check(order.index(alert) > order.index(xterm), f"{what} is above the xterm: {order}")
    print(f"{WINDOW_MANAGER}: {what} {'took the focus' if is_active(desktop, alert) else 'asks for attention'}",
          flush=True)


def check_user_time_of_now(desktop, alert, earliest, what):
    """The alert carries the X server's time of its showing as its own user
    time, which the manager weighs against the person's latest input,
    rather than the time of the last event the program handled."""
    check("window id" not in tool(desktop, "xprop", "-id", alert, "_NET_WM_USER_TIME_WINDOW"),
          f"{what} names another window for its user time")
    found = re.search(r"= (\d+)", tool(desktop, "xprop", "-id", alert, "_NET_WM_USER_TIME"))
    latest = server_time(desktop)
    check(found and earliest <= int(found.group(1)) <= latest,
          f"{what}'s user time {found and found.group(1)} is not the server's time between its showing at "
          f"{earliest} and {latest}")


def type_into_focus_until(desktop, moment):
    """Return, again and again, into whatever window has the focus."""
    while time.monotonic() < moment:
        key(desktop, "Return")
        time.sleep(0.03)


def check_off_taskbar(desktop, w, what):
    if not SHOWS_OUR_STATES:
        return
    states = atom_set(desktop, w, "_NET_WM_STATE")
    check({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"} <= states, f"{what} states: {states}")


def test_the_main_window_is_centred_by_its_frame(desktop):
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        if PLACES_BY_ITSELF:
            print(f"{WINDOW_MANAGER}: places the main window itself: {outer_rect(desktop, main)}", flush=True)
            return

        def centre_offset():
            x, y, width, height = outer_rect(desktop, main)
            return abs(x + width / 2 - SCREEN[0] / 2), abs(y + height / 2 - SCREEN[1] / 2)

        wait_for(lambda: max(centre_offset()) <= 1, 5,
                 f"the main window to be centred by its frame: {outer_rect(desktop, main)}")
    finally:
        end(program)


def test_the_alerts_come_above_a_full_screen_program(desktop):
    # The final alert of a run with the interface, answered with the focus
    # on "Prosegui"; a period's alert without it, with the focus on "Esci".
    rows = [("0", ["Return"], "the final alert"),
            ("0,0", ["Tab", "Return"], "a period's alert")]
    # sway draws the alert, a floating window, above the tiled ones: there
    # the alerts come above an xterm that is tiled, not full-screen.
    placements = [("-fullscreen",)] + ([()] if WINDOW_MANAGER == "sway" else [])
    for placement, (sequence, answer, what) in ((p, row) for p in placements for row in rows):
        program = start(desktop)
        xterm = None
        try:
            main = window(desktop, program, MAIN)
            prompt = ask_with(desktop, program, main, sequence)
            xterm, xterm_window = xterm_on_top(desktop, *placement)
            answered = server_time(desktop)
            answer_unseen(desktop, prompt, answer)
            shown = time.monotonic()
            if FULL_SCREEN_STAYS_ABOVE and placement:
                alert = wait_for(lambda: listed_window(desktop, program, "OK"), 10, what)
                wait_for(lambda: is_active(desktop, alert) or asks_for_attention(desktop, alert), 5,
                         f"{what} to be active or to ask for attention")
                print(f"{WINDOW_MANAGER}: the full-screen xterm stays above {what}, which "
                      f"{'took the focus' if is_active(desktop, alert) else 'asks for attention'}", flush=True)
                continue
            alert = wait_for(lambda: window(desktop, program, "OK"), 10, what)
            # Keys typed as the alert comes up, into the xterm and then into
            # the alert once it has the focus, answer nothing.
            type_into_focus_until(desktop, shown + KEY_DELAY * 0.6)
            check_in_front(desktop, alert, xterm_window, what)
            check_user_time_of_now(desktop, alert, answered, what)
            check(program.poll() is None, f"a key typed as {what} appeared answered it")
            check(window(desktop, program, "OK") == alert, f"{what} went away at a stray key")

            if sequence == "0,0":
                # The next period's alert comes as the window is shown again,
                # off the task bar like the first.
                first = user_time(desktop, alert)
                click_at(desktop, alert, *PROSEGUI)
                alert = wait_for(lambda: (w := window(desktop, program, "OK")) and user_time(desktop, w) != first
                                 and w, 10, "the second alert")
                check_off_taskbar(desktop, alert, "the second alert")
                wait_for(lambda: is_active(desktop, alert), 5, "the second alert to be active")
            if not is_active(desktop, alert):
                activate(desktop, alert)
            time.sleep(KEY_DELAY + 0.1)
            key(desktop, "Return")
            if sequence == "0":
                wait_for(lambda: window(desktop, program, "OK") is None, 5, "Prosegui to hide the alert")
                check(program.poll() is None, "Prosegui goes on")
            else:
                check(program.wait(5) == 0, "Esci ends the program with status 0")
        finally:
            end(program)
            if xterm:
                end(xterm)


# xfwm4 stacks a utility window together with the other windows of its
# program: once another window of the program has been shown and answered,
# a program activated later covers the interface window, though the window
# keeps _NET_WM_STATE_ABOVE.
UTILITY_FOLLOWS_ITS_PROGRAM = WINDOW_MANAGER == "xfwm4"


def go_on_in(desktop, w):
    """The person goes on working in the window: the pointer moves over it
    and a key is pressed. KWin hides the tool windows of programs that are
    not active at such input, once a moment has passed since the change of
    the active window."""
    time.sleep(0.4)
    tool(desktop, "xdotool", "mousemove", "--window", w, "30", "30", "mousemove_relative", "5", "5")
    key(desktop, "shift")
    time.sleep(0.4)


def test_the_interface_window_stays_in_view(desktop):
    program = start(desktop)
    xterm = None
    try:
        main = window(desktop, program, MAIN)
        prompt = ask_with(desktop, program, main, "1")
        # Over the interface window's place. A full-screen program with the
        # focus stays above every other window, by the managers' design.
        xterm, xterm_window = xterm_on_top(desktop, "-geometry", "160x50+0+0")
        # "Sì", white for the first period of a minute: the interface window
        # is mapped while the xterm is the active window.
        answer_unseen(desktop, prompt, ["Return"])
        display = wait_for(lambda: listed_window(desktop, program, ""), 10, "the interface window")
        types = atom_set(desktop, display, "_NET_WM_WINDOW_TYPE")
        check("_NET_WM_WINDOW_TYPE_UTILITY" in types, f"the interface window is a tool window: {types}")
        check("not found" in tool(desktop, "xprop", "-id", display, "WM_TRANSIENT_FOR"),
              "the interface window is transient for no other window")
        # ICCCM's window that takes no input: a manager that is offered
        # WM_TAKE_FOCUS gives it the focus as it maps it.
        hints = " ".join(tool(desktop, "xprop", "-id", display, "WM_HINTS", "WM_PROTOCOLS").split())
        check("accepts input or input focus: False" in hints and "WM_TAKE_FOCUS" not in hints,
              f"the interface window takes no input: {hints}")
        # xfwm4 gives the new window the focus; the person takes it back.
        activate(desktop, xterm_window)

        def in_view(colour, name, above=True):
            go_on_in(desktop, xterm_window)
            check(viewable(desktop, display)
                  and "_NET_WM_STATE_HIDDEN" not in atom_set(desktop, display, "_NET_WM_STATE"),
                  "the interface window stays mapped while the xterm is active: "
                  + tool(desktop, "xprop", "-id", display, "WM_STATE", "_NET_WM_STATE"))
            check_off_taskbar(desktop, display, "the interface window")
            if not KEEPS_WINDOWS_ABOVE:
                print(f"{WINDOW_MANAGER}: the interface window goes under the xterm", flush=True)
                return
            wait_for(lambda: near(colour_at_centre(desktop, display), colour), 5,
                     f"the interface window to show {name} (it shows {colour_at_centre(desktop, display)})")
            order = stacking(desktop)
            check(not above or order.index(display) > order.index(xterm_window),
                  f"the interface window is above the xterm: {order}")
            check(is_active(desktop, xterm_window), "the xterm keeps the keyboard")

        in_view((255, 255, 255), "white")
        # A run started anew from the main window: black, white for a period
        # of no minutes, then black for the next one; the xterm is activated
        # once the interface window is up.
        # With the keyboard: the interface window may lie over the sequence box.
        activate(desktop, main)
        key(desktop, "Tab")   # from "AVVIO" to the sequence box, all of it selected
        tool(desktop, "xdotool", "type", "--delay", "20", "0,1")
        key(desktop, "shift+Tab", "Return")
        prompt_ready(desktop, program)
        key(desktop, "Return")
        wait_for(lambda: window(desktop, program, "Interfaccia") is None, 10, "the prompt to go")
        activate(desktop, xterm_window)
        in_view((0, 0, 0), "black", above=not UTILITY_FOLLOWS_ITS_PROGRAM)
    finally:
        end(program)
        if xterm:
            end(xterm)


def test_windows_come_back_where_they_were(desktop):
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        type_sequence(desktop, main, "0")
        places = {"Interfaccia": [], "OK": []}
        for _ in range(10):
            activate(desktop, main)
            key(desktop, "Return")
            prompt = prompt_ready(desktop, program)
            # sway tells X clients nothing of the frames it draws.
            wait_for(lambda: WINDOW_MANAGER == "sway" or "_NET_FRAME_EXTENTS(CARDINAL)"
                     in tool(desktop, "xprop", "-id", prompt, "_NET_FRAME_EXTENTS"), 10, "the prompt's frame")
            places["Interfaccia"].append(settled_outer_rect(desktop, prompt))
            key(desktop, "Return")   # "Sì", and the final alert of a run of no minutes
            alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
            places["OK"].append(settled_outer_rect(desktop, alert))
            click_at(desktop, alert, *PROSEGUI)
            wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")
        for name, seen in places.items():
            check(len(set(seen)) == 1, f"{name} moved between showings: {seen}")
    finally:
        end(program)


def test_an_alert_shown_again_at_once_comes_back_where_it_was(desktop):
    # Without the interface, each alert but the last is shown again as soon
    # as "Prosegui" has hidden it, for the next period of no minutes.
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        ask_with(desktop, program, main, "0,0,0")
        key(desktop, "Tab", "Return")   # "No"
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the first alert")
        places = [settled_outer_rect(desktop, alert)]
        for what in ("the second alert", "the final alert"):
            shown = user_time(desktop, alert)
            click_at(desktop, alert, *PROSEGUI)
            alert = wait_for(lambda: (w := window(desktop, program, "OK")) and user_time(desktop, w) != shown
                             and w, 10, what)
            places.append(settled_outer_rect(desktop, alert))
        check(len(set(places)) == 1, f"the alert moved between showings: {places}")
    finally:
        end(program)


def current_workspace(desktop):
    if WINDOW_MANAGER == "sway":
        return next(w["num"] - 1 for w in json.loads(tool(desktop, "swaymsg", "-t", "get_workspaces")) if w["focused"])
    found = re.search(r"= (\d+)", tool(desktop, "xprop", "-root", "_NET_CURRENT_DESKTOP"))
    return found and int(found.group(1))


def number_of_workspaces(desktop):
    found = re.search(r"= (\d+)", tool(desktop, "xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"))
    return int(found.group(1)) if found else 1


def switch_workspace(desktop, number):
    """The person goes to another workspace. i3 has as many desktops as it has
    workspaces in use, so it is asked by its own command for one more, as is
    sway, which tells X clients nothing of its workspaces."""
    if WINDOW_MANAGER == "i3":
        tool(desktop, "i3-msg", f"workspace {number + 1}")
    elif WINDOW_MANAGER == "sway":
        tool(desktop, "swaymsg", f"workspace number {number + 1}")
    else:
        # Some managers start with a single workspace.
        if number_of_workspaces(desktop) <= number:
            tool(desktop, "xdotool", "set_num_desktops", str(number + 1))
            wait_for(lambda: number_of_workspaces(desktop) > number, 5, f"{number + 1} workspaces")
        tool(desktop, "xdotool", "set_desktop", str(number))
    wait_for(lambda: current_workspace(desktop) == number, 5, f"workspace {number}")


def workspace_state(desktop, w):
    return " ".join(tool(desktop, "xprop", "-id", w, "WM_STATE", "_NET_WM_STATE", "_NET_WM_DESKTOP").split())


def on_every_workspace(desktop, w):
    return ("_NET_WM_STATE_STICKY" in atom_set(desktop, w, "_NET_WM_STATE")
            or "= 4294967295" in tool(desktop, "xprop", "-id", w, "_NET_WM_DESKTOP"))


def test_the_interface_window_follows_the_person_to_another_workspace(desktop):
    program = start(desktop)
    try:
        main, display = run_with_the_interface(desktop, program, "1")
        if KEEPS_WINDOWS_ON_THEIR_WORKSPACE:
            print(f"{WINDOW_MANAGER}: keeps the interface window on its workspace", flush=True)
            return
        switch_workspace(desktop, 1)
        try:
            wait_for(lambda: viewable(desktop, display) and on_every_workspace(desktop, display), 2,
                     f"the interface window on workspace 1 too: {workspace_state(desktop, display)}")
        finally:
            switch_workspace(desktop, 0)
    finally:
        end(program)


def test_an_alert_comes_on_the_workspace_the_person_is_on(desktop):
    program = start(desktop)
    try:
        # The manager may still be settling from the switch back of the
        # test before.
        main = wait_for(lambda: window(desktop, program, MAIN), 10, "the main window")
        prompt = ask_with(desktop, program, main, "0")
        switch_workspace(desktop, 1)
        try:
            answer_unseen(desktop, prompt, ["Tab", "Return"])   # "No": the final alert
            alert = wait_for(lambda: listed_window(desktop, program, "OK"), 10, "the alert")
            if KEEPS_WINDOWS_ON_THEIR_WORKSPACE:
                wait_for(lambda: any(w["id"] == alert and w["workspace"] == "2" for w in sway_windows(desktop)), 5,
                         f"the alert on workspace 1: {sway_windows(desktop)}")
            else:
                desktop_of = lambda: re.search(r"= (\d+)", tool(desktop, "xprop", "-id", alert, "_NET_WM_DESKTOP"))
                wait_for(lambda: viewable(desktop, alert)
                         and (on_every_workspace(desktop, alert) or (d := desktop_of()) and int(d.group(1)) == 1),
                         5, f"the alert on workspace 1: {workspace_state(desktop, alert)}")
        finally:
            switch_workspace(desktop, 0)
    finally:
        end(program)


def test_the_focus_stays_on_the_main_window_after_si(desktop):
    program = start(desktop)
    try:
        main, display = run_with_the_interface(desktop, program, "1")
        wait_for(lambda: is_active(desktop, main), 2,
                 f"the main window to keep the focus: active {active(desktop) and hex(active(desktop))}, "
                 f"the interface window {display}: "
                 + " ".join(tool(desktop, "xprop", "-id", display, "WM_HINTS", "WM_PROTOCOLS").split()))
        time.sleep(0.3)
        check(is_active(desktop, main), f"the focus left the main window for {active(desktop) and hex(active(desktop))}")
    finally:
        end(program)


if __name__ == "__main__":
    sys.exit(run_tests([test_the_main_window_is_centred_by_its_frame,
                        test_the_alerts_come_above_a_full_screen_program,
                        test_the_interface_window_stays_in_view,
                        test_windows_come_back_where_they_were,
                        test_an_alert_shown_again_at_once_comes_back_where_it_was,
                        test_the_interface_window_follows_the_person_to_another_workspace,
                        test_an_alert_comes_on_the_workspace_the_person_is_on,
                        test_the_focus_stays_on_the_main_window_after_si],
                       TOOLS + MANAGER_TOOLS + ("xterm", "xwd"), window_manager=WINDOW_MANAGER))
