"""The notification beside each alert, seen from the notification server:
python3-dbusmock's notification daemon on a session bus of the test's own,
with and without actions, with persistence alone, slow to answer, and none
at all; its body's word for an output the alarm is not heard on: the sink
or the program's stream muted or at zero, and no sound at all. Then as the
person sees it, on each of Debian's real servers on the test's X server,
and the notification gone after each signal that ends the program and
after its X server died.

The program's bus has no service folders, so that no notification server
of the machine is ever started on demand: a server is there only when the
test puts it there.

Usage: test_notifications.py VORLIX_TIMER [pipewire | servers]
  pipewire: only the body's word, on PipeWire with its pulse server
  servers: only Debian's real servers: dunst, xfce4-notifyd,
           notification-daemon and notify-osd
"""

import glob
import json
import os
import re
import signal
import subprocess
import sys
import time

try:
    import dbus
    import dbusmock
except ImportError as not_installed:
    dbus = dbusmock = None
    MISSING = not_installed.name

from alsa_devices import missing_device
from desktop import SKIP, TOOLS, Desktop, bus_config, run_tests
from processes import check, end, ended, output, wait_for
from sound_servers import QUIET, SINK
from timer_driver import MAIN, PROSEGUI, ask_with, click_at, key, start, window
from window_tools import tool

SERVER = sys.argv[2] if len(sys.argv) > 2 else "pulseaudio"
NOTIFICATIONS = ("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications")
CLOSE_WITHIN = 1.0      # seconds from the alert's answer
END_WITHIN = 1.0        # seconds from a signal to the program gone: the README's second
STRAY_INPUT = 0.5       # an answer this soon after the alert is ignored
MARGIN = 1.0            # for a loaded machine

INTERMEDIATE = "Sono stati completati 0 minuti"
FINAL = "Tutti i cicli sono stati completati"
ACTIONS = ["prosegui", "Prosegui", "esci", "Esci"]
FINE = (304 + 64, 256 + 21)

SLOWNESS = "org.example.Slowness"
STOPPING_NOTIFY = """
if getattr(self, "stop_at_notify", False):
    self.stop_at_notify = False
    import os, signal
    os.kill(os.getpid(), signal.SIGSTOP)
if args[1]:
    ret = args[1]
else:
    ret = self.next_id
    self.next_id += 1
"""


class Bus:
    """The program's session bus, with dbusmock's notification daemon
    offering these capabilities, or with no server when they are None."""

    def __init__(self, desktop, capabilities):
        path = desktop.path("runtime", "notification-bus")
        self.address = "unix:path=" + path
        config = desktop.path("notification-bus.conf")
        with open(config, "w") as f:
            f.write(bus_config(self.address))
        self._processes = [desktop.spawn(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"],
                                         log="notification-bus")]
        wait_for(lambda: os.path.exists(path), 10, "the test's session bus")
        self.connection = dbus.bus.BusConnection(self.address)
        self.env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.mock = self.server = None
        self.call_log = desktop.path("notification-calls")
        self._desktop, self._capabilities = desktop, capabilities
        if capabilities is not None:
            self.start_server()

    def start_server(self):
        self.server = self._desktop.spawn(
            [sys.executable, "-m", "dbusmock", "--session", "--template", "notification_daemon",
             "--logfile", self.call_log, "--parameters", json.dumps({"capabilities": " ".join(self._capabilities)})],
            env=self.env, log="dbusmock")
        self._processes.append(self.server)
        self.wait_for_server()
        self.mock = dbus.Interface(self.connection.get_object(NOTIFICATIONS[0], NOTIFICATIONS[1]),
                                   dbusmock.MOCK_IFACE)
        # With the id as a uint32, as servers take it; the template takes an int32.
        self.mock.AddMethod(NOTIFICATIONS[2], "CloseNotification", "u", "", "")
        # The template's numbering, with a stop on request.
        self.mock.AddMethod(SLOWNESS, "StopAtNextNotify", "", "", "self.stop_at_notify = True")
        self.mock.AddMethod(NOTIFICATIONS[2], "Notify", "susssasa{sv}i", "u", STOPPING_NOTIFY)

    def restart_server(self):
        """The server ended and started anew, a new owner of its name, as
        after a crash; its numbers start again."""
        end(self.server)
        self._processes.remove(self.server)
        wait_for(lambda: not self.connection.name_has_owner(NOTIFICATIONS[0]), 10, "the server's name let go")
        self.start_server()

    def wait_for_server(self):
        wait_for(lambda: self.connection.name_has_owner(NOTIFICATIONS[0]), 10, "the notification server")

    def stop_at_next_notify(self):
        """The server stops itself once the next Notify comes, unanswered
        until SIGCONT."""
        self.mock.get_dbus_method("StopAtNextNotify", SLOWNESS)()

    def close(self):
        self.connection.close()
        for process in reversed(self._processes):
            end(process)

    def calls(self, method):
        return [args for _, name, args in self.mock.GetCalls() if name == method]

    def notifications(self):
        """Every Notify so far: (replaces_id, summary, body, actions, hints,
        expire_timeout, app_name, icon)."""
        return [(int(args[1]), str(args[3]), str(args[4]), [str(a) for a in args[5]], args[6], int(args[7]),
                 str(args[0]), str(args[2])) for args in self.calls("Notify")]

    def closed(self):
        return [int(args[0]) for args in self.calls("CloseNotification")]

    def numbered(self):
        """The number the mock gave the latest new notification: it numbers
        them from 1, and gives a replaced one its number back."""
        return sum(1 for replaces, *_ in self.notifications() if replaces == 0)

    def notify_times(self):
        """The wall-clock time of each Notify, as the mock logged it."""
        with open(self.call_log) as f:
            return [float(line.split()[0]) for line in f if re.match(r"[\d.]+ Notify ", line)]

    def emit(self, name, signature, *args):
        self.mock.EmitSignal(NOTIFICATIONS[2], name, signature, args)

    def forge(self, name, signature, *args):
        """The server's signal, sent by another client of the bus."""
        signal = dbus.lowlevel.SignalMessage(NOTIFICATIONS[1], NOTIFICATIONS[2], name)
        signal.append(*args, signature=signature)
        self.connection.send_message(signal)
        self.connection.flush()


def alert(desktop, program):
    return wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")


def alert_gone(desktop, program, what):
    wait_for(lambda: window(desktop, program, "OK") is None, 10, f"the alert to go at {what}")


def run_to_alert(desktop, bus, program, main):
    """A run of one zero-minute period answered "No": its alert, and the id of
    the notification that shows the final alert's message. The period's
    alert and the final one come microseconds apart: the first alert of a
    program, whose notification waits for the server's capabilities, shows
    the final message alone; later ones show the period's message, replaced
    by the final one. The sound's word may replace the final one's."""
    before = len(bus.notifications())
    ask_with(desktop, program, main, "0")
    key(desktop, "Tab", "Return")   # "No"
    w = alert(desktop, program)
    summaries = lambda shown: [summary for _, summary, *_ in shown]
    wait_for(lambda: FINAL in summaries(bus.notifications()[before:]), 5, "the final alert's notification")
    shown = bus.notifications()[before:]
    final = summaries(shown).index(FINAL)
    check([summary for _, summary, *_ in shown[:final + 1]] in ([FINAL], [INTERMEDIATE, FINAL]),
          f"one notification, the period's alert replaced by the final one: {shown}")
    check(all(summary == FINAL and body for _, summary, body, *_ in shown[final + 1:]),
          f"the final alert's notification replaced by nothing but the sound's word: {shown}")
    notification = bus.numbered()
    check(shown[0][0] == 0 and all(replaces == notification for replaces, *_ in shown[1:]),
          f"a new notification, then replaced: {shown}")
    return w, notification


def check_closed(bus, notification, answered, what):
    wait_for(lambda: notification in bus.closed(), CLOSE_WITHIN + MARGIN, f"the notification closed at {what}")
    print(f"  closed {time.monotonic() - answered:.3f} s after {what}")


def check_texts(bus, capabilities):
    # A server that keeps neither answers nor lasting notifications makes a
    # dialog of one that never expires.
    lasting = "actions" in capabilities or "persistence" in capabilities
    expiry = "no expiry" if lasting else "the server's own expiry"
    for replaces, summary, body, actions, hints, expires, app, icon in bus.notifications():
        check((app, icon, body, expires) == ("Vorlix Timer_104", "vorlix-timer", "", 0 if lasting else -1),
              f"name, icon, an empty body and {expiry}: {app!r} {icon!r} {body!r} {expires}")
        check(actions == (ACTIONS if "actions" in capabilities else []),
              f"the answers as actions where the server offers them: {actions}")
        urgency = hints.get("urgency")
        check(isinstance(urgency, dbus.Byte) and int(urgency) == 2, f"urgency critical, a byte: {urgency!r}")
        check(str(hints.get("desktop-entry")) == "vorlix-timer", f"the menu entry named: {hints}")
        check(hints.get("suppress-sound") is not None and bool(hints["suppress-sound"]), f"no sound of its own: {hints}")
        check(set(map(str, hints)) == {"urgency", "desktop-entry", "suppress-sound"}, f"no other hints: {hints}")


def answers_on(desktop, bus, capabilities):
    """The window's "Prosegui", each of the notification's answers, and a
    dismissal, in one program; then "Esci" on the notification."""
    program = start(desktop, env=bus.env)
    try:
        main = window(desktop, program, MAIN)
        check(not bus.notifications(), "no notification before the first alert")

        w, notification = run_to_alert(desktop, bus, program, main)
        check_texts(bus, capabilities)
        click_at(desktop, w, *PROSEGUI)
        check_closed(bus, notification, time.monotonic(), "the window's Prosegui")
        alert_gone(desktop, program, "the window's Prosegui")

        # Dismissed: the alert and its alarm stay, the notification does not
        # come back, and "Prosegui" still answers.
        w, notification = run_to_alert(desktop, bus, program, main)
        shown = len(bus.notifications())
        time.sleep(STRAY_INPUT + 0.2)   # past the time an answer would be ignored
        bus.emit("NotificationClosed", "uu", dbus.UInt32(notification), dbus.UInt32(2))
        time.sleep(MARGIN)
        check(window(desktop, program, "OK") == w, "a dismissal leaves the alert up")
        check(desktop.capture(0.5).rms() > QUIET, "a dismissal leaves the alarm ringing")
        check(len(bus.notifications()) == shown, "a dismissed notification stays dismissed")
        click_at(desktop, w, *PROSEGUI)
        alert_gone(desktop, program, "Prosegui after a dismissal")

        if "actions" not in capabilities:
            return
        w, notification = run_to_alert(desktop, bus, program, main)
        time.sleep(STRAY_INPUT + 0.2)
        answered = time.monotonic()
        bus.emit("ActionInvoked", "us", dbus.UInt32(notification), "prosegui")
        alert_gone(desktop, program, "the notification's prosegui")
        check_closed(bus, notification, answered, "the notification's prosegui")
        time.sleep(0.5)   # the sound tests bound a stop's time
        check(desktop.capture(0.5).rms() <= QUIET, "the notification's prosegui silences the alarm")

        # An answer in the alert's first moment, taken for stray, on which
        # the server closes the notification: it comes back, anew.
        for _ in range(3):
            before = len(bus.notifications())
            w, notification = run_to_alert(desktop, bus, program, main)
            # The run's first notification comes at the alerts' showing.
            if time.time() - bus.notify_times()[before] < STRAY_INPUT - 0.2:
                break
            click_at(desktop, w, *PROSEGUI)   # too late to be stray on a loaded machine
            alert_gone(desktop, program, "Prosegui")
        else:
            check(False, "no alert's notification reached in its first moment")
        shown = len(bus.notifications())
        bus.emit("ActionInvoked", "us", dbus.UInt32(notification), "prosegui")
        bus.emit("NotificationClosed", "uu", dbus.UInt32(notification), dbus.UInt32(2))
        wait_for(lambda: [(r, s) for r, s, *_ in bus.notifications()[shown:]][:1] == [(0, FINAL)], CLOSE_WITHIN + MARGIN,
                 "the notification shown again after the server closed it on a stray answer")
        check(window(desktop, program, "OK") == w, "a stray answer leaves the alert up")
        notification = bus.numbered()
        click_at(desktop, w, *PROSEGUI)
        check_closed(bus, notification, time.monotonic(), "Prosegui after a stray answer")
        alert_gone(desktop, program, "Prosegui after a stray answer")

        # An answer for another notification is no answer, nor is one that
        # another client of the bus sends in the server's name.
        w, notification = run_to_alert(desktop, bus, program, main)
        time.sleep(STRAY_INPUT + 0.2)
        bus.emit("ActionInvoked", "us", dbus.UInt32(notification + 1000), "esci")
        bus.forge("ActionInvoked", "us", dbus.UInt32(notification), "esci")
        bus.forge("NotificationClosed", "uu", dbus.UInt32(notification), dbus.UInt32(2))
        time.sleep(MARGIN)
        check(program.poll() is None and window(desktop, program, "OK") == w,
              "an action of another notification, or of another client, answers nothing")
        answered = time.monotonic()
        bus.emit("ActionInvoked", "us", dbus.UInt32(notification), "esci")
        check(program.wait(10) == 0, "the notification's Esci ends the program with status 0")
        check_closed(bus, notification, answered, "the notification's Esci")
    finally:
        end(program)


SLOW_SERVER = 0.3       # seconds a server takes to answer the last Notify


def ends_closing(desktop, bus, how, slow=False):
    """"FINE" or the window's "Esci" at an alert: the notification closed
    before the process is gone. Slow: the server stops as the alert's
    Notify comes, and goes on a moment after the end began, so that the
    notification is numbered only then."""
    program = start(desktop, env=bus.env)
    try:
        main = window(desktop, program, MAIN)
        if slow:
            bus.stop_at_next_notify()
            ask_with(desktop, program, main, "0")
            key(desktop, "Tab", "Return")   # "No"
            w = alert(desktop, program)
        else:
            w, notification = run_to_alert(desktop, bus, program, main)
        if how == "FINE":
            tool(desktop, "xdotool", "windowmove", "--sync", w, "860", "760")
            click_at(desktop, main, *FINE)
        else:
            time.sleep(STRAY_INPUT + 0.2)
            key(desktop, "Return")   # the focus rests on "Esci"
        answered = time.monotonic()
        if slow:
            time.sleep(SLOW_SERVER)
            os.kill(bus.server.pid, signal.SIGCONT)
        check(program.wait(10) == 0, f"{how} ends the program with status 0")
        gone = time.monotonic() - answered
        if slow:
            notification = bus.numbered()
        check(notification in bus.closed(), f"the notification closed before the program ended at {how}")
        print(f"  {how}{' with a slow server' if slow else ''}: closed, and the program gone {gone:.3f} s after")
    finally:
        if slow:
            os.kill(bus.server.pid, signal.SIGCONT)
        end(program)


def on_a_server(name, capabilities):
    def test(desktop):
        bus = Bus(desktop, capabilities)
        try:
            answers_on(desktop, bus, capabilities)
            if "actions" in capabilities:
                ends_closing(desktop, bus, "FINE")
                ends_closing(desktop, bus, "Esci")
                ends_closing(desktop, bus, "FINE", slow=True)
                ends_closing(desktop, bus, "Esci", slow=True)
        finally:
            bus.close()
    test.__name__ = name
    return test


def test_a_server_started_anew(desktop):
    """The server restarted while the program runs: a notification that it
    took with it is not closed, and the new server's answers are heeded,
    its signals taken for the server's own."""
    bus = Bus(desktop, ["body", "actions"])
    program = start(desktop, env=bus.env)
    try:
        main = window(desktop, program, MAIN)
        w, _ = run_to_alert(desktop, bus, program, main)
        bus.restart_server()
        click_at(desktop, w, *PROSEGUI)
        alert_gone(desktop, program, "the window's Prosegui")
        w, notification = run_to_alert(desktop, bus, program, main)
        check(bus.closed() == [], f"nothing closed on the new server but its own: {bus.closed()}")
        time.sleep(STRAY_INPUT + 0.2)
        bus.emit("ActionInvoked", "us", dbus.UInt32(notification), "prosegui")
        alert_gone(desktop, program, "the new server's prosegui")
        check_closed(bus, notification, time.monotonic(), "the new server's prosegui")
    finally:
        end(program)
        bus.close()


def test_persistence_without_actions(desktop):
    """A server that keeps notifications but shows no answers: the
    notification never expires."""
    bus = Bus(desktop, ["body", "persistence"])
    program = start(desktop, env=bus.env)
    try:
        run_to_alert(desktop, bus, program, window(desktop, program, MAIN))
        check_texts(bus, ["body", "persistence"])
    finally:
        end(program)
        bus.close()


def stderr_of_two_runs(desktop, bus):
    """What the program says on stderr over two runs answered at their
    alerts and FINE."""
    log = desktop.path("logs", "program")
    told = os.path.getsize(log) if os.path.exists(log) else 0
    program = start(desktop, env=bus.env)
    try:
        main = window(desktop, program, MAIN)
        for _ in range(2):
            ask_with(desktop, program, main, "0")
            key(desktop, "Tab", "Return")   # "No"
            click_at(desktop, alert(desktop, program), *PROSEGUI)
            alert_gone(desktop, program, "Prosegui")
        click_at(desktop, main, *FINE)
        check(program.wait(10) == 0, "FINE ends the program with status 0")
    finally:
        end(program)
    with open(log, "rb") as f:
        return f.read()[told:].decode(errors="replace").splitlines()


def test_no_server(desktop):
    """No notification server: the alerts are as ever, and the program says
    nothing more on stderr than where a server answers."""
    with_server = Bus(desktop, ["body"])
    try:
        said_with = stderr_of_two_runs(desktop, with_server)
    finally:
        with_server.close()
    without = Bus(desktop, None)
    try:
        said_without = stderr_of_two_runs(desktop, without)
    finally:
        without.close()
    print(f"  on stderr: {said_without}")
    check(said_without == said_with, f"nothing said of a missing server: {said_without} against {said_with}")


MUTED = "L'audio è disattivato: l'allarme non si sente."
AT_ZERO = "Il volume è a zero: l'allarme non si sente."
NO_OUTPUT = "Nessuna uscita audio: l'allarme non si sente."
WORD_WITHIN = 1.0       # seconds from the alert, or from a change while it rings
NORM = 65536            # PulseAudio's full volume, a stream's own unless someone changes it


def pactl(desktop, *argv):
    text = output("pactl", *argv, env=desktop.env)
    check(text is not None, f"pactl {' '.join(argv)} failed")
    return text


def state(thing):
    """The mute of a sink or a stream, and the volumes its channels stand
    at, as pactl's JSON lists them."""
    return thing["mute"], {channel["value"] for channel in thing["volume"].values()}


def sink_state(desktop):
    sinks = [s for s in json.loads(pactl(desktop, "-f", "json", "list", "sinks")) if s["name"] == SINK]
    check(len(sinks) == 1, f"the sink {SINK} is not listed once: {sinks}")
    return state(sinks[0])


def program_stream(desktop, program):
    """The program's one playback stream, found by its process id."""
    def streams():
        return [s for s in json.loads(pactl(desktop, "-f", "json", "list", "sink-inputs"))
                if s["properties"].get("application.process.id") == str(program.pid)]
    found = wait_for(streams, 3, "the program's stream")
    check(len(found) == 1, f"{len(found)} streams of the program")
    return found[0]


def word_told(bus, before, word, since, what):
    """Waits for the run's notification to carry `word` in its body, sent
    within a second of `since`: (what happened, its wall-clock moment, as
    the mock logs); the final alert's notification, replaced rather than
    added."""
    def latest():
        shown = bus.notifications()[before:]
        return shown and shown[-1][2] == word and shown[-1][1] == FINAL
    wait_for(latest, WORD_WITHIN + 2 * MARGIN, f"{what}: the body {word!r}")
    shown = bus.notifications()
    first = next(i for i in range(before, len(shown)) if shown[i][2] == word)
    told = bus.notify_times()[first] - since[1]
    print(f"  {what}: the word sent {told:.3f} s after {since[0]}, in the run's notification {first - before + 1}")
    check(told < WORD_WITHIN + MARGIN, f"{what}: the word came {told:.2f} s late")
    check(all(replaces != 0 for replaces, *_ in shown[before + 1:]), f"{what}: a notification added: {shown}")


# Each row: what the person does to the output before the run, and while
# it rings ({stream}: the program's stream); the body's word; then the
# mute and volumes of the sink and of the program's stream once the word
# is told: as the test set them, or as the server gave them. The server
# restores a stream's mute by the program's names (PulseAudio's stream
# restore, PipeWire's session manager), so the last row's stream starts
# muted.
SOUND_ROWS = [
    ("everything audible", [], [], "", (False, {NORM}), (False, {NORM})),
    ("the sink muted", [("set-sink-mute", SINK, "1")], [], MUTED, (True, {NORM}), (False, {NORM})),
    ("the sink at zero", [("set-sink-volume", SINK, "0")], [], AT_ZERO, (False, {0}), (False, {NORM})),
    ("the program's stream muted", [], [("set-sink-input-mute", "{stream}", "1")], MUTED,
     (False, {NORM}), (True, {NORM})),
    ("the stream restored muted", [], [], MUTED, (False, {NORM}), (True, {NORM})),
]


def test_the_sound_word(desktop):
    """The rows in one program."""
    bus = Bus(desktop, ["body"])
    restore = (pactl(desktop, "load-module", "module-stream-restore", "restore_device=false").strip()
               if SERVER == "pulseaudio" else None)
    program = start(desktop, env=bus.env)
    try:
        main = window(desktop, program, MAIN)
        for what, before_run, while_ringing, word, sink, stream in SOUND_ROWS:
            try:
                for change in before_run:
                    pactl(desktop, *change)
                before = len(bus.notifications())
                w, _ = run_to_alert(desktop, bus, program, main)
                since = ("the alert", bus.notify_times()[before])
                if while_ringing:
                    # The stream the final alert plays, past the period's.
                    time.sleep(0.5)
                    index = str(program_stream(desktop, program)["index"])
                    since = ("the change", time.time())
                    for change in while_ringing:
                        pactl(desktop, *(a.format(stream=index) for a in change))
                if word:
                    word_told(bus, before, word, since, what)
                else:
                    time.sleep(WORD_WITHIN + MARGIN)
                    shown = [(summary, body) for _, summary, body, *_ in bus.notifications()[before:]]
                    check(shown in ([(FINAL, "")], [(INTERMEDIATE, ""), (FINAL, "")]),
                          f"{what}: an empty body, not replaced: {shown}")
                check(sink_state(desktop) == sink, f"{what}: the sink at {sink_state(desktop)}, not {sink}")
                played = state(program_stream(desktop, program))
                check(played == stream, f"{what}: the program's stream at {played}, not {stream}")
                click_at(desktop, w, *PROSEGUI)
                alert_gone(desktop, program, f"{what}: Prosegui")
                check(sink_state(desktop) == sink, f"{what}: the sink at {sink_state(desktop)} after the alarm")
            finally:
                pactl(desktop, "set-sink-mute", SINK, "0")
                pactl(desktop, "set-sink-volume", SINK, "100%")
    finally:
        end(program)
        if restore:
            pactl(desktop, "unload-module", restore)
        bus.close()


def test_no_sound_at_all(desktop):
    """No sound server and no ALSA device: no road plays."""
    bus = Bus(desktop, ["body"])
    env = dict(missing_device(desktop, "no-sound"), DBUS_SESSION_BUS_ADDRESS=bus.address,
               PULSE_SERVER="unix:" + desktop.path("no-server"))
    program = start(desktop, env=env)
    try:
        before = len(bus.notifications())
        run_to_alert(desktop, bus, program, window(desktop, program, MAIN))
        word_told(bus, before, NO_OUTPUT, ("the alert", bus.notify_times()[before]), "no sound at all")
    finally:
        end(program)
        bus.close()


def first_of(*patterns):
    """The first program that these paths name, or the first one's name
    where none is installed."""
    for pattern in patterns:
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return patterns[0]


NOTIFY_OSD_BUBBLE = 10.0   # seconds: its bubbles stay so long, whatever is asked


# Debian's notification servers: how each starts, the class of its windows,
# where its "Prosegui" and "Esci" buttons are, from the bottom-right corner
# of its window (the same on Debian 12 and 13), or None where it shows the
# answers as no button (dunst keeps them in a menu, notify-osd offers no
# actions); and the time its window takes to go once closed.
REAL_SERVERS = [
    ("dunst", ["dunst"], "Dunst", None, CLOSE_WITHIN),
    ("xfce4-notifyd", [first_of("/usr/lib/*/xfce4/notifyd/xfce4-notifyd")], "Xfce4-notifyd", ((149, 32), (57, 32)),
     CLOSE_WITHIN),
    ("notification-daemon", ["/usr/lib/notification-daemon/notification-daemon"], "Notification-daemon",
     ((138, 39), (78, 39)), CLOSE_WITHIN),
    ("notify-osd", [first_of("/usr/libexec/notify-osd", "/usr/lib/*/notify-osd")], "Notify-osd", None,
     NOTIFY_OSD_BUBBLE),
]


def server_windows(desktop, window_class):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", window_class], env=desktop.env,
                           capture_output=True, text=True)
    return found.stdout.split()


def start_real_server(desktop, name, argv):
    """The server on a session bus of the test's own, with a settings folder
    of its own: the bus and the server's process."""
    bus = Bus(desktop, None)
    return bus, desktop.spawn(argv, env=dict(bus.env, XDG_CONFIG_HOME=desktop.path(name)), log=name)


def to_alert_on(desktop, program, main, name, window_class, server_desktop=None):
    """A run of one zero-minute period answered "No", up to its alert and
    the server's window of the alert's notification (on the server's own
    desktop, where the program has another): both windows."""
    ask_with(desktop, program, main, "0")
    key(desktop, "Tab", "Return")   # "No"
    w = alert(desktop, program)
    return w, wait_for(lambda: server_windows(server_desktop or desktop, window_class), 10,
                       f"{name}'s window at the alert")[0]


def click_from_corner(desktop, w, offset):
    size = output("xdotool", "getwindowgeometry", "--shell", w, env=desktop.env)
    geometry = dict(line.split("=") for line in size.split())
    click_at(desktop, w, int(geometry["WIDTH"]) - offset[0], int(geometry["HEIGHT"]) - offset[1])


def on_a_real_server(name, argv, window_class, buttons, goes_within):
    """The notification as the person sees it: it comes at an alert, never
    as a dialog, its answers answer it, it goes when the alert is answered,
    and nothing of it is left after FINE, the window's "Esci" or the
    notification's; notify-osd's bubble goes only at its own time."""
    def test(desktop):
        bus, server = start_real_server(desktop, name, argv)
        shown = lambda: server_windows(desktop, window_class)

        def alert_with_notification(program, main):
            w, notification = to_alert_on(desktop, program, main, name, window_class)
            check(not subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Vorlix Timer_104"],
                                     env=desktop.env, capture_output=True).stdout,
                  f"{name}: no dialog of the notification")
            return w, notification

        def stray_click(program, main):
            """"Prosegui" on the notification as soon as it comes, which the
            program takes for stray: the alert stays, and so does its
            notification, sent again where the server closed it."""
            for _ in range(3):
                w, first = to_alert_on(desktop, program, main, name, window_class)
                click_from_corner(desktop, first, buttons[0])
                time.sleep(STRAY_INPUT)
                if window(desktop, program, "OK") == w:
                    break
                alert_gone(desktop, program, "a click too late to be stray, on a loaded machine")
                wait_for(lambda: not shown(), goes_within + MARGIN, f"{name}'s window to go")
            else:
                check(False, f"{name}: no click on the notification in the alert's first moment")
            now = shown()
            check(now, f"{name}: the notification still up after a stray click")
            print(f"  {name}: a stray click leaves the alert and {'the same' if now == [first] else 'a new'} window")
            return w, now[0]

        def gone(what, since):
            wait_for(lambda: not shown(), goes_within + MARGIN, f"{name}'s window to go at {what}")
            print(f"  {name}: its window gone {time.monotonic() - since:.3f} s after {what}")

        try:
            bus.wait_for_server()
            ends = ["FINE", "the window's Esci"] + (["the notification's Esci"] if buttons else [])
            for how in ends:
                program = start(desktop, env=bus.env)
                try:
                    main = window(desktop, program, MAIN)
                    check(not shown(), f"{name}: no notification before the alert")
                    if how == ends[0] and buttons:
                        w, notification = stray_click(program, main)
                        time.sleep(STRAY_INPUT + 0.2)
                        click_from_corner(desktop, notification, buttons[0])
                        what = "the notification's Prosegui"
                        answered = time.monotonic()
                        alert_gone(desktop, program, what)
                        gone(what, answered)
                    elif how == ends[0]:
                        w, notification = alert_with_notification(program, main)
                        time.sleep(STRAY_INPUT + 0.2)
                        if buttons:
                            click_from_corner(desktop, notification, buttons[0])
                            what = "the notification's Prosegui"
                        else:
                            click_at(desktop, w, *PROSEGUI)
                            what = "the window's Prosegui"
                        answered = time.monotonic()
                        alert_gone(desktop, program, what)
                        gone(what, answered)
                    w, notification = alert_with_notification(program, main)
                    if how == "FINE":
                        tool(desktop, "xdotool", "windowmove", "--sync", w, "860", "760")
                        click_at(desktop, main, *FINE)
                    else:
                        time.sleep(STRAY_INPUT + 0.2)
                        if how == "the window's Esci":
                            key(desktop, "Return")   # the focus rests on "Esci"
                        else:
                            click_from_corner(desktop, notification, buttons[1])
                    answered = time.monotonic()
                    check(program.wait(10) == 0, f"{name}: {how} ends the program with status 0")
                    gone(how, answered)
                finally:
                    end(program)
        finally:
            end(server)
            bus.close()
    test.__name__ = "test_" + name.replace("-", "_")
    return test


def after_each_ending(name, argv, window_class, buttons, goes_within):
    """A logout or a kill (SIGTERM), the terminal closed (SIGHUP) and Ctrl+C
    (SIGINT) while the alert rings end the program as FINE does, within the
    README's second, and so does the program's own X server killed (with
    status 1: Qt leaves on the broken connection), the server on another:
    each time the server's window goes with the program, as no server
    closes the notification of a client that has gone."""
    def test(desktop):
        if goes_within != CLOSE_WITHIN:
            print(f"  {name} keeps its bubble for a time of its own whatever it is asked: not tried")
            return
        bus, server = start_real_server(desktop, name, argv)
        shown = lambda: server_windows(desktop, window_class)

        def gone(program, what, at, status):
            check(ended(program, 10) == status, f"{name}: {what} ends the program with status {status}")
            took = time.monotonic() - at
            wait_for(lambda: not shown(), CLOSE_WITHIN, f"{name}'s window to go at {what}")
            print(f"  {name}, {what}: the program gone {took:.3f} s after, the server's window "
                  f"{time.monotonic() - at:.3f} s after")
            check(took < END_WITHIN, f"{name}, {what}: the program ended {took:.2f} s after")

        try:
            bus.wait_for_server()
            for sent in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
                program = start(desktop, env=bus.env)
                try:
                    to_alert_on(desktop, program, window(desktop, program, MAIN), name, window_class)
                    at = time.monotonic()
                    program.send_signal(sent)
                    gone(program, sent.name, at, 0)
                finally:
                    end(program)
            with Desktop() as own:
                program = start(own, env=dict(own.env, DBUS_SESSION_BUS_ADDRESS=bus.address))
                try:
                    to_alert_on(own, program, window(own, program, MAIN), name, window_class, desktop)
                    at = time.monotonic()
                    own.x_server.kill()
                    gone(program, "its X server killed", at, 1)
                finally:
                    end(program)
        finally:
            end(server)
            bus.close()
    test.__name__ = "test_" + name.replace("-", "_") + "_after_each_ending"
    return test


test_with_actions = on_a_server("test_with_actions", ["body", "actions"])
test_without_actions = on_a_server("test_without_actions", ["body"])


if __name__ == "__main__":
    if dbus is None:
        print(f"skipped: not installed: {MISSING} (python3-dbusmock)")
        sys.exit(SKIP)
    if SERVER == "pipewire":
        sys.exit(run_tests([test_the_sound_word], TOOLS + ("xdotool", "pipewire", "wireplumber", "pipewire-pulse"),
                           sound_server=SERVER))
    if SERVER == "servers":
        sys.exit(run_tests([on_a_real_server(*server) for server in REAL_SERVERS]
                           + [after_each_ending(*server) for server in REAL_SERVERS],
                           TOOLS + ("xdotool",) + tuple(argv[0] for _, argv, *_ in REAL_SERVERS)))
    sys.exit(run_tests([test_with_actions, test_without_actions, test_persistence_without_actions,
                        test_a_server_started_anew, test_no_server,
                        test_the_sound_word, test_no_sound_at_all], TOOLS + ("xdotool",)))
