"""The real timer with the real screen reader: Orca on a private desktop,
with no speech synthesiser, writes every utterance to its debug log, and the
test reads what it said while a person works the program with the keyboard.

Orca refuses to start beside another Orca of the same user, and finds one by
the process list: it runs here in a process namespace of its own, with its
own preferences, so that it sees, and could touch, no Orca but itself.
The kernel refuses that namespace to a chrooted process; in a root entered
with bubblewrap it works, with the machine's /proc bound there (a /proc that
bubblewrap mounts itself cannot be mounted over).

Usage: test_screen_reader.py VORLIX_TIMER
"""

import contextlib
import json
import os
import re
import sys
import termios
import threading
import time

from desktop import SKIP, TOOLS, run_tests
from processes import check, end, wait_for
from window_tools import tool
from timer_driver import MAIN, PROGRAM, PROMPT_GUARD, key

try:
    from gi.repository import Gio, GLib
except ImportError:
    Gio = None

NEEDED = TOOLS + ("orca", "unshare", "xdotool")
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?\{")

# What a person who does not want descriptions read sets, and no sound
# output of any kind: utterances go to the log only.
PREFERENCES = {
    "speakDescription": False,
    "speechServerFactory": "",
    "enableBraille": False,
    "enableSound": False,
    "enableTutorialMessages": False,
}


class Orca:
    """Orca's speech as it comes, from its debug log. Orca writes the log
    through a buffer it never flushes; a terminal makes it write each line
    as it ends, so the log is a pseudo-terminal that the test reads."""

    def __init__(self, desktop):
        self.folder = desktop.path("orca")
        os.mkdir(self.folder)
        with open(os.path.join(self.folder, "user-settings.conf"), "w") as f:
            json.dump({"general": dict(PREFERENCES, firstStart=False),
                       "profiles": {"default": dict(PREFERENCES, profile=["Default", "default"])},
                       "pronunciations": {}, "keybindings": {}}, f)
        self.lines = []
        self.heard = 0
        self._reader, self._writer = os.openpty()
        attributes = termios.tcgetattr(self._writer)
        attributes[1] &= ~termios.OPOST     # lines end in "\n" alone
        termios.tcsetattr(self._writer, termios.TCSANOW, attributes)
        threading.Thread(target=self._read, daemon=True).start()
        self.process = desktop.spawn(
            ["unshare", "--map-current-user", "--pid", "--fork", "--mount-proc",
             "orca", "--user-prefs", self.folder, "--debug-file", os.ttyname(self._writer)], log="orca")
        # Orca is ready once it listens for windows becoming active: the
        # registry then has applications send it their events. (Its log
        # says so in words that change from release to release.)
        try:
            wait_for(lambda: self.process.poll() is not None or listened_to(desktop, "window:activate"),
                     30, "Orca to start")
        except TimeoutError:
            raise AssertionError("Orca did not start: " + desktop.log("orca") + self.tail()) from None
        check(self.process.poll() is None, "Orca ended at start: " + desktop.log("orca") + self.tail())

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._reader, 65536)
            except OSError:
                return
            if not chunk:
                return
            *done, pending = (pending + chunk).split(b"\n")
            self.lines.extend(line.decode(errors="replace") for line in done)

    def tail(self):
        return "\n".join(self.lines[-40:])

    def said(self):
        """Every utterance since the last call."""
        new = self.lines[self.heard:]
        self.heard += len(new)
        return [m.group(1) for m in map(SPOKEN.search, new) if m]

    def says(self, what, wanted, timeout=10):
        """Waits until an utterance meets wanted(utterance), and a moment
        more for the rest of what Orca says then: all of it, one string."""
        heard = []

        def step():
            heard.extend(self.said())
            return any(wanted(u) for u in heard)
        try:
            wait_for(step, timeout, what)
        except TimeoutError:
            raise AssertionError(f"Orca did not say {what}; it said {heard}") from None
        time.sleep(0.5)
        heard.extend(self.said())
        return " | ".join(heard)

    def close(self):
        end(self.process)
        os.close(self._writer)
        os.close(self._reader)


def switch_accessibility_on(desktop):
    """What a desktop does when the user turns a screen reader on."""
    with connected(desktop.env["DBUS_SESSION_BUS_ADDRESS"]) as bus:
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 10000, None)


def listened_to(desktop, event):
    """Whether an assistive technology has the accessibility registry send
    it that event."""
    with connected(desktop.env["DBUS_SESSION_BUS_ADDRESS"]) as session:
        address, = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                     GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()
    with connected(address) as bus:
        try:
            events, = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                    "org.a11y.atspi.Registry", "GetRegisteredEvents", None,
                                    GLib.VariantType("(a(ss))"), Gio.DBusCallFlags.NONE, 10000, None).unpack()
        except GLib.Error:   # the registry is not up yet
            return False
    # Listed as the registry was told, "Window:Activate:" or "window:activate".
    return any(kind.lower().rstrip(":") == event for _, kind in events)


@contextlib.contextmanager
def connected(address):
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    try:
        yield bus
    finally:
        bus.close_sync(None)


def spoken_with(utterances, name, text):
    """Whether the control was spoken by its name and then its whole text."""
    for i, utterance in enumerate(utterances):
        if name in utterance:
            return text in " ".join(utterances[i:])
    return False


# Form1's controls in their Tab order from "AVVIO", with their text.
TAB_ORDER = [("Sequenza dei tempi", "7,20,7,20,7"), ("FINE", "FINE"), ("Stato", ""), ("AVVIO", "AVVIO")]


def test_what_orca_says(desktop):
    switch_accessibility_on(desktop)
    orca = Orca(desktop)
    program = desktop.spawn([PROGRAM], cwd=desktop.folder, log="program")
    try:
        report("start", orca.says("the main window", lambda u: MAIN in u, 20))
        for name, text in TAB_ORDER:
            key(desktop, "Tab")
            said = orca.says(name, lambda u: name in u)
            report("Tab", said)
            check(spoken_with(said.split(" | "), name, text), f"{name} is spoken with its text {text!r}: {said}")
        # The status box holding text, as during a run.
        key(desktop, "shift+Tab")
        tool(desktop, "xdotool", "type", "--delay", "20", "in pausa")
        key(desktop, "shift+Tab")
        orca.says("FINE", lambda u: "FINE" in u)
        key(desktop, "Tab")
        said = orca.says("Stato", lambda u: "Stato" in u)
        report("Tab", said)
        check(spoken_with(said.split(" | "), "Stato", "in pausa"), f"the status box is spoken with its text: {said}")

        # To the sequence box, a new sequence, and "AVVIO".
        key(desktop, "Tab")
        orca.says("AVVIO", lambda u: "AVVIO" in u)
        key(desktop, "Tab")
        orca.says("the sequence box", lambda u: "Sequenza dei tempi" in u)
        tool(desktop, "xdotool", "type", "--delay", "20", "0,0")
        key(desktop, "shift+Tab")
        orca.says("AVVIO", lambda u: "AVVIO" in u)
        key(desktop, "Return")
        said = orca.says("the prompt's question", lambda u: "Vuoi usare l'interfaccia?" in u)
        report("AVVIO", said)
        time.sleep(PROMPT_GUARD + 0.1)   # the prompt takes no keys before

        # "No": the period's alert with the focus on "Esci"; "Prosegui", then
        # the final alert.
        key(desktop, "Tab")
        orca.says("No", lambda u: "No" in u)
        key(desktop, "Return")
        said = orca.says("the first alert's message", lambda u: "Sono stati completati 0 minuti" in u)
        report("No", said)
        key(desktop, "Tab")
        orca.says("Prosegui", lambda u: "Prosegui" in u)
        key(desktop, "Return")
        said = orca.says("the final alert's message", lambda u: "Tutti i cicli sono stati completati" in u)
        report("Prosegui", said)
        key(desktop, "Return")
        check(program.wait(10) == 0, "Esci ends the program")
    finally:
        end(program)
        orca.close()


def report(step, said):
    print(f"{step}: {said}", flush=True)


if __name__ == "__main__":
    if Gio is None:
        print("skipped: not installed: python3-gi")
        sys.exit(SKIP)
    sys.exit(run_tests([test_what_orca_says], NEEDED))
