"""window_stacking under a real window manager: always-on-top goes on and
off as the manager's _NET_WM_STATE_ABOVE, on a shown window and on a hidden
one once shown, and the window stays where it is, at its size. And the X
server's time of now, which an alert carries, is the time events carry.

Usage: test_stacking.py PLATFORM_PROBE
"""

import sys

from desktop import run_tests
from probe import Probe
from processes import check, wait_for
from window_tools import atoms, geometry, managed, server_time

PROBE = sys.argv[1] if len(sys.argv) > 1 else ""
ABOVE = "_NET_WM_STATE_ABOVE"


def net_wm_state(desktop, window):
    """The window manager's states of the window, or None while it has set none."""
    return atoms(desktop, window, "_NET_WM_STATE")


def show(desktop, probe):
    """Shows the window; its X id once the manager has it. Qt may give the
    window a new X id when it shows it again after a change of its flags."""
    probe.send("show")
    window = probe.send("winid")[0]
    wait_for(lambda: managed(desktop, window) and net_wm_state(desktop, window) is not None,
             10, "openbox to manage the window")
    return window


def hide(desktop, probe, window):
    probe.send("hide")
    wait_for(lambda: not managed(desktop, window), 10, "openbox to let go of the window")


def wait_above(desktop, window, above):
    wait_for(lambda: (ABOVE in (net_wm_state(desktop, window) or ())) == above, 10,
             f"{ABOVE} to be {'set' if above else 'cleared'}")


def test_on_top_of_a_shown_window(desktop):
    with Probe(desktop, PROBE) as probe:
        window = show(desktop, probe)
        place = geometry(desktop, window)
        check(ABOVE not in net_wm_state(desktop, window), "on top before it was asked")
        probe.send("top 1")
        wait_above(desktop, window, True)
        check(geometry(desktop, window) == place,
              f"on top moved the window from {place} to {geometry(desktop, window)}")
        probe.send("top 0")
        wait_above(desktop, window, False)
        check(geometry(desktop, window) == place,
              f"off top moved the window from {place} to {geometry(desktop, window)}")


def test_on_top_of_a_hidden_window(desktop):
    with Probe(desktop, PROBE) as probe:
        window = show(desktop, probe)
        place = geometry(desktop, window)
        hide(desktop, probe, window)
        probe.send("top 1")
        window = show(desktop, probe)
        wait_above(desktop, window, True)
        check(geometry(desktop, window) == place,
              f"the window came back at {geometry(desktop, window)}, not at {place}")
        # And the state taken out while hidden stays out.
        hide(desktop, probe, window)
        probe.send("top 0")
        window = show(desktop, probe)
        check(ABOVE not in net_wm_state(desktop, window), "still on top once shown")


def test_the_time_of_now_is_the_servers(desktop):
    with Probe(desktop, PROBE) as probe:
        before = server_time(desktop)
        now = int(probe.send("servertime")[0])
        after = server_time(desktop)
        check(before <= now <= after, f"the time of now {now} is not between {before} and {after}")


if __name__ == "__main__":
    sys.exit(run_tests([test_on_top_of_a_shown_window, test_on_top_of_a_hidden_window,
                        test_the_time_of_now_is_the_servers]))
