"""When the interface window flips colour, against the end of each period,
timed from the X server's damage events (the DAMAGE extension) on the
window: the real program on a private Xvfb with openbox, the sequence
"1,1,0" answered "Sì". The window shows white for a minute, black for a
minute, then white for the closing period of no minutes, at whose end the
final alert turns it black; so every flip, the last period's included,
ends a period of a whole minute, and lateness against a minute shows.

A period starts when the X server takes the key that answered the prompt,
and every next one a minute later: a flip is late by the time from the end
of its period to the first damage on the window after it, which includes
the program's reply to the key (the first white is the window's first
showing, no flip). The period between the two flips, as the window showed
it, is given too, by our clock and by the server's own time of the damage
events (to the millisecond). Each damage carries the colour read from the
window once it has come: a paint that another one follows at once may be
read with the later colour, so every paint of the second flip is listed.
Each run takes two minutes.

Usage: flip_timing.py VORLIX_TIMER [RUNS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system"))
from desktop import Desktop  # noqa: E402
from processes import end  # noqa: E402
from timer_driver import MAIN, ask_with, start, window  # noqa: E402
from Xlib import X, XK, display  # noqa: E402
from Xlib.ext import damage, xtest  # noqa: E402

RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 1
SEQUENCE = "1,1,0"
PERIOD_MS = 60_000
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


class damage_watch:
    """Damage events on every window made from now on, the interface
    window among them, read on a connection of our own."""

    def __init__(self, env):
        self.dpy = display.Display(env["DISPLAY"])
        # A window may be gone before its damage is asked for.
        self.dpy.set_error_handler(lambda error, request: None)
        self.dpy.damage_query_version()
        self.root = self.dpy.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.dpy.sync()
        self.damage_event = self.dpy.extension_event.DamageNotify

    def press(self, keysym):
        """Presses and releases a key; the monotonic moment the server has
        taken the press."""
        code = self.dpy.keysym_to_keycode(XK.string_to_keysym(keysym))
        xtest.fake_input(self.dpy, X.KeyPress, code)
        self.dpy.sync()
        pressed = time.monotonic()
        xtest.fake_input(self.dpy, X.KeyRelease, code)
        self.dpy.sync()
        return pressed

    def colour(self, w):
        """The colour at the middle of the window, or None when it cannot
        be read."""
        try:
            geometry = w.get_geometry()
            image = w.get_image(geometry.width // 2, geometry.height // 2, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        except Exception:
            return None
        blue, green, red = image.data[0], image.data[1], image.data[2]
        return red, green, blue

    def is_interface_window(self, w, pid):
        """Whether the window is the program's window without a title."""
        try:
            name = w.get_full_property(self.dpy.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
            owner = w.get_full_property(self.dpy.intern_atom("_NET_WM_PID"), X.AnyPropertyType)
        except Exception:
            return False
        return name is not None and not name.value and owner is not None and owner.value[0] == pid

    def paints(self, pid, until):
        """Every damage on the program's interface window, made from now on,
        with the colour read from the window once the damage had come:
        [(monotonic moment, server time in ms, colour)], until `until()`."""
        made, interface, paints = set(), None, []
        while not until():
            if not self.dpy.pending_events():
                time.sleep(0.0002)
                continue
            event = self.dpy.next_event()
            if event.type == X.CreateNotify and event.parent == self.root:
                event.window.damage_create(damage.DamageReportRawRectangles)
                made.add(event.window.id)
            elif event.type == self.damage_event:
                moment = time.monotonic()
                w = self.dpy.create_resource_object("window", event.drawable.id)
                if interface is None and w.id in made:
                    made.discard(w.id)
                    if self.is_interface_window(w, pid):
                        interface = w.id
                if w.id == interface:
                    paints.append((moment, event.timestamp, self.colour(w)))
        return paints


def run(desktop):
    watch = damage_watch(desktop.env)
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        ask_with(desktop, program, main, SEQUENCE)
        answered = watch.press("Return")   # "Sì"
        last_end = answered + 2 * PERIOD_MS / 1000
        paints = watch.paints(program.pid, lambda: time.monotonic() > last_end + 1)
    finally:
        end(program)
        watch.dpy.close()
    flips = []
    for period in (1, 2):
        ends = answered + period * PERIOD_MS / 1000
        # From a second before the end: a flip may also come early.
        after = [paint for paint in paints if paint[0] > ends - 1]
        if not after:
            raise RuntimeError(f"no paint of the interface window after the end of period {period}")
        flips.append((ends, after))
    (first_end, first), (last_end, last) = flips
    shown = lambda colour: {WHITE: "white", BLACK: "black"}.get(colour, str(colour))
    lines = [f"end of period 1 (white to black): first paint {(first[0][0] - first_end) * 1000:+.1f} ms, "
             f"showed {shown(first[0][2])}",
             f"end of period 2 (black to white, the last period): first paint "
             f"{(last[0][0] - last_end) * 1000:+.1f} ms, showed {shown(last[0][2])}; paints within 0.5 s: "
             + ", ".join(f"{(m - last_end) * 1000:+.1f} ms {shown(c)}" for m, _, c in last if m < last_end + 0.5),
             f"period 2 as painted: {(last[0][0] - first[0][0]) * 1000:.1f} ms, "
             f"by the server's time {last[0][1] - first[0][1]} ms"]
    return lines


def main():
    with Desktop() as desktop:
        for i in range(RUNS):
            lines = run(desktop)
            print(f"run {i + 1} of {RUNS}, \"{SEQUENCE}\" with \"Sì\", from the end of each period:", flush=True)
            for line in lines:
                print("  " + line, flush=True)


if __name__ == "__main__":
    main()
