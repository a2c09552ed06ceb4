"""The program's own synchronous X round trips at each showing of its windows, counted by the xcb_round_trips preload.

The real program runs on a private Xvfb with openbox, driven with xdotool
as a person would, and once on a bare Xvfb whose root announces the request
for the frame, which nobody answers. The counter writes a line per blocking wait with
its CLOCK_MONOTONIC time, and each showing is the span from the key or
click that asks for it until the window has been up for SETTLE seconds, so
that what the program does after the first frame (centring, activation,
the request for attention) counts with it.

Usage: round_trips.py VORLIX_TIMER XCB_ROUND_TRIPS_SO [--callers]

With --callers it names, per showing, our functions that waited.
"""

import collections
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system"))
from desktop import Desktop  # noqa: E402
from processes import check, end, wait_for  # noqa: E402
from timer_driver import MAIN, click_at, key, type_sequence, window  # noqa: E402
from window_tools import tool  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
COUNTER = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ""
RUNS = 3
SETTLE = 0.8                     # seconds: longer than the alert's 300 ms wait for activation
PROSEGUI = (32 + 68, 104 + 28)   # the middle of "Prosegui" in the alert's client area
SI, NO = (24 + 36, 56 + 12), (144 + 32, 56 + 12)   # the prompt's buttons: it keeps the focus where it was


class Counted:
    """The program under the counter, and its showings cut from the counter's lines."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.log = desktop.path("round-trips")
        self.showings = []      # (name, start ns, end ns)
        self._started = time.monotonic_ns()
        self.program = desktop.spawn([PROGRAM], env=dict(desktop.env, LD_PRELOAD=COUNTER,
                                                         VORLIX_ROUND_TRIP_LOG=self.log),
                                     cwd=desktop.folder, log="program")

    def showing(self, name, ask, shown):
        """Counts from ask() until shown() is truthy and SETTLE has passed;
        returns what shown() returned."""
        start = time.monotonic_ns()
        ask()
        value = wait_for(shown, 10, name)
        time.sleep(SETTLE)
        self.showings.append((name, start, time.monotonic_ns()))
        return value

    def since_start(self, name, shown):
        """Counts from the program's exec, as showing() does."""
        value = wait_for(shown, 10, name)
        time.sleep(SETTLE)
        self.showings.append((name, self._started, time.monotonic_ns()))
        return value

    def waits(self):
        """The counter's lines: (ns, ours, atom, caller's offset in its module)."""
        with open(self.log) as f:
            return [(int(t), who == "ours", what == "atom", where.rpartition("+")[2])
                    for t, who, what, where, *_ in (line.split() for line in f)]

    def showings_counted(self):
        """Per showing: (name, our waits, Qt's number of waits); and the
        number of our waits that fell in no showing."""
        waits = self.waits()
        counted, rows = set(), []
        for name, start, stop in self.showings:
            inside = [w for w in waits if start <= w[0] <= stop]
            counted.update(id(w) for w in inside)
            rows.append((name, [w for w in inside if w[1]], sum(1 for w in inside if not w[1])))
        return rows, sum(1 for w in waits if w[1] and id(w) not in counted)


def user_time(desktop, w):
    """The user time Qt writes at every showing, on the window or on the
    window it names for it: a new one tells a new showing of the same window."""
    named = re.search(r"window id # (0x[0-9a-f]+)", tool(desktop, "xprop", "-id", w, "_NET_WM_USER_TIME_WINDOW"))
    found = re.search(r"= (\d+)", tool(desktop, "xprop", "-id", named.group(1) if named else w, "_NET_WM_USER_TIME"))
    return found and int(found.group(1))


def viewable(desktop, w):
    return "Map State: IsViewable" in tool(desktop, "xwininfo", "-id", w)


def under_openbox():
    with Desktop() as desktop:
        run = Counted(desktop)
        try:
            program = run.program
            main = run.since_start("Form1, created and first shown", lambda: window(desktop, program, MAIN))
            type_sequence(desktop, main, "0,0")
            prompt = run.showing("Interfaccia, first", lambda: key(desktop, "Return"),
                                 lambda: window(desktop, program, "Interfaccia"))
            alert = run.showing("OKK, first", lambda: click_at(desktop, prompt, *NO),
                                lambda: window(desktop, program, "OK"))
            first = user_time(desktop, alert)
            # "Prosegui": the second period of no minutes, and its alert.
            alert = run.showing("OKK, the last period: its alert and the final one", lambda: click_at(desktop, alert, *PROSEGUI),
                                lambda: (w := window(desktop, program, "OK")) and user_time(desktop, w) != first and w)
            click_at(desktop, alert, *PROSEGUI)
            wait_for(lambda: window(desktop, program, "OK") is None, 10, "the final alert to go")

            # A run of a minute with the interface; then one without it,
            # which hides the interface window, and one with it again.
            type_sequence(desktop, main, "1")
            prompt = run.showing("Interfaccia, later", lambda: key(desktop, "Return"),
                                 lambda: window(desktop, program, "Interfaccia"))
            display = run.showing("Display, first", lambda: click_at(desktop, prompt, *SI),
                                  lambda: window(desktop, program, ""))
            for answer in (NO, SI):
                tool(desktop, "xdotool", "windowactivate", "--sync", main)
                key(desktop, "Return")
                prompt = wait_for(lambda: window(desktop, program, "Interfaccia"), 10, "the prompt")
                if answer == SI:
                    run.showing("Display, a later showing", lambda: click_at(desktop, prompt, *SI),
                                lambda: viewable(desktop, display))
                else:
                    click_at(desktop, prompt, *NO)
                    wait_for(lambda: not viewable(desktop, display), 10, "the interface window to go")
        finally:
            end(run.program)
        return run.showings_counted()


def under_a_silent_manager():
    """A bare X server whose root announces the frame request, as a window
    manager that supports it would, and nobody to answer it."""
    with Desktop(window_manager=None) as desktop:
        tool(desktop, "xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED",
             "_NET_REQUEST_FRAME_EXTENTS")
        run = Counted(desktop)
        try:
            def main_window():
                found = tool(desktop, "xdotool", "search", "--onlyvisible", "--name", f"^{MAIN}$").split()
                return found and found[0]
            run.since_start("Form1, a window manager that does not answer the frame request", main_window)
        finally:
            end(run.program)
        return run.showings_counted()


def callers(waits):
    """Our functions that waited, with how often: addr2line on the offsets."""
    offsets = sorted({w[3] for w in waits})
    names = subprocess.run(["addr2line", "-f", "-C", "-e", PROGRAM, *offsets], capture_output=True,
                           text=True).stdout.splitlines()[::2] if offsets else []
    named = dict(zip(offsets, names))
    return collections.Counter(named[w[3]] for w in waits).most_common()


def main():
    check(os.path.exists(COUNTER), f"no counter at {COUNTER!r}")
    runs = [under_openbox() + under_a_silent_manager() for _ in range(RUNS)]
    print(f"Our synchronous X round trips per showing, {RUNS} runs (lowest-highest); Qt 6's own beside them:")
    print("showing | ours | of which atom look-ups | Qt's")
    print("---|---|---|---")

    def span(values):
        return f"{min(values)}" if min(values) == max(values) else f"{min(values)}-{max(values)}"

    for i, (name, _, _) in enumerate(runs[0][0] + runs[0][2]):
        rows = [(run[0] + run[2])[i] for run in runs]
        print(f"{name} | {span([len(ours) for _, ours, _ in rows])} | "
              f"{span([sum(w[2] for w in ours) for _, ours, _ in rows])} | {span([qt for *_, qt in rows])}")
    outside = [run[1] + run[3] for run in runs]
    print(f"ours outside these showings: {span(outside)}")
    if "--callers" in sys.argv:
        for name, ours, _ in runs[-1][0] + runs[-1][2]:
            print(f"{name}: " + ", ".join(f"{n} x{count}" for n, count in callers(ours)))


if __name__ == "__main__":
    main()
