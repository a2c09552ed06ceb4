"""The machine kept awake while a run needs it, watched from the services the
program asks: the desktop portal's Inhibit and PowerManagement's, played by
python3-dbusmock on a session bus of the test's own, either or neither; and
logind's sleep lock, played by a dbusmock template of the test's own
(logind_mock.py) on a system bus of the test's own, granting, refusing,
hanging, stopped before the first run or missing; the session bus stopped
after the start; the holds at each signal that ends the program. Last,
the screen woken at an alert.

The program's buses have no service folders, so that no interface is ever
started on demand from the machine's own services: a service is there only
when the test puts it there.

Usage: test_suspend.py VORLIX_TIMER
"""

import json
import os
import signal
import sys
import time

from desktop import SKIP, TOOLS, bus_config, run_tests
from processes import check, end, ended, wait_for
from sound_servers import QUIET
from timer_driver import MAIN, PROSEGUI, ask_with, click_at, key, prompt_ready, start, window
from window_tools import tool

PORTAL = ("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Inhibit")
POWER = ("org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
         "org.freedesktop.PowerManagement.Inhibit")
REQUESTS = "/org/freedesktop/portal/desktop/request/1_0/"
SUSPEND = 4            # the portal's flag for suspending; 8, idle, must not be asked
RELEASE_WITHIN = 1.0   # seconds from the run's end
END_WITHIN = 1.0       # seconds from FINE, Esci or a signal to the process gone: the README's second
ALERT_WITHIN = 1.0     # seconds from the prompt's answer to a zero-minute period's alert
# What every sleep lock asks: sleep alone, never idle nor the lid's switch.
LOCK = ("sleep", "Vorlix Timer_104", "Temporizzatore in corso", "block")
LOGIND_TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "logind_mock.py")
SCREEN_SAVER = ("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver")
TOLD = "vorlix-timer: sospensione non impedita"

AVVIO = (96 + 64, 256 + 21)
FINE = (304 + 64, 256 + 21)
ESCI = (216 + 68, 104 + 28)   # in the alert's client area


# The mocks' methods. The portal's hands out a Request object named after
# the caller's token, as the real one does, and records its Close.
PORTAL_INHIBIT = f"""
path = "{REQUESTS}" + args[2]["handle_token"]
self.AddObject(path, "org.freedesktop.portal.Request", {{}}, [("Close", "", "", "")])
ret = dbus.ObjectPath(path)
"""
POWER_INHIBIT = 'ret = dbus.UInt32(sum(1 for call in self.call_log if call[1] == "Inhibit"))'
# A portal that hangs on the request: it answers long after any wait of the
# program's would end.
HUNG_PORTAL_INHIBIT = """
import time
time.sleep(30)
ret = dbus.ObjectPath("/org/freedesktop/portal/desktop/request/hung")
"""


class PrivateBus:
    """A dbus-daemon of the test's own, and the mocks the test puts on it."""

    def __init__(self, desktop, name):
        path = desktop.path("runtime", name)
        self.address = "unix:path=" + path
        config = desktop.path(name + ".conf")
        with open(config, "w") as f:
            f.write(bus_config(self.address))
        self.daemon = desktop.spawn(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"], log=name)
        self._processes = [self.daemon]
        wait_for(lambda: os.path.exists(path), 10, f"the test's bus {name}")
        self.connection = dbus.bus.BusConnection(self.address)

    def spawn_mock(self, desktop, argv, env, name):
        self._processes.append(desktop.spawn([sys.executable, "-m", "dbusmock", *argv], env=env, log="dbusmock"))
        wait_for(lambda: self.connection.name_has_owner(name), 10, name)

    def close(self):
        self.connection.close()
        for process in reversed(self._processes):
            end(process)


class Bus(PrivateBus):
    """The program's session bus and the services the test puts on it."""

    def __init__(self, desktop, services, portal_inhibit=PORTAL_INHIBIT):
        super().__init__(desktop, "suspend-bus")
        env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.mocks = {}
        for name, object_path, interface in services:
            self.spawn_mock(desktop, ["--session", name, object_path, interface], env, name)
            self.mocks[name] = self._mock(name, object_path)
        if PORTAL[0] in self.mocks:
            self.mocks[PORTAL[0]].AddMethod(PORTAL[2], "Inhibit", "sua{sv}", "o", portal_inhibit)
        if POWER[0] in self.mocks:
            self.mocks[POWER[0]].AddMethods(POWER[2], [("Inhibit", "ss", "u", POWER_INHIBIT),
                                                       ("UnInhibit", "u", "", "")])
        if SCREEN_SAVER[0] in self.mocks:
            self.mocks[SCREEN_SAVER[0]].AddMethod(SCREEN_SAVER[2], "SimulateUserActivity", "", "", "")

    def _mock(self, name, path):
        return dbus.Interface(self.connection.get_object(name, path), dbusmock.MOCK_IFACE)

    def inhibitors(self):
        """Every inhibitor asked for so far, in order: (road, what it asked
        with, whether it is still held)."""
        found = []
        if PORTAL[0] in self.mocks:
            for _, method, args in self.mocks[PORTAL[0]].GetCalls():
                if method != "Inhibit":
                    continue
                window, flags, options = args
                request = self._mock(PORTAL[0], REQUESTS + options["handle_token"])
                closed = [call for call in request.GetCalls() if call[1] == "Close"]
                found.append(("portal", (str(window), int(flags), str(options.get("reason", ""))), not closed))
        if POWER[0] in self.mocks:
            calls = self.mocks[POWER[0]].GetCalls()
            cookie = 0
            for _, method, args in calls:
                if method != "Inhibit":
                    continue
                cookie += 1
                released = [call for call in calls if call[1] == "UnInhibit" and int(call[2][0]) == cookie]
                found.append(("power", (str(args[0]), str(args[1])), not released))
        return found

    def held(self):
        return [inhibitor for inhibitor in self.inhibitors() if inhibitor[2]]


class Logind(PrivateBus):
    """The program's system bus with logind on it, answering as told."""

    def __init__(self, desktop, answer="grant"):
        super().__init__(desktop, "system-bus")
        env = dict(desktop.env, DBUS_SYSTEM_BUS_ADDRESS=self.address)
        self.spawn_mock(desktop, ["--template", LOGIND_TEMPLATE, "-p", json.dumps({"answer": answer})], env,
                        "org.freedesktop.login1")
        self.granting = answer == "grant"
        self._logind = dbus.Interface(self.connection.get_object("org.freedesktop.login1",
                                                                 "/org/freedesktop/login1"), dbusmock.MOCK_IFACE)

    def locks(self):
        """Every lock asked for so far, in order: (what it asked with,
        whether it is still held)."""
        return [(tuple(str(part) for part in lock[:4]), bool(lock[4])) for lock in self._logind.Locks()]

    def held(self):
        return [lock for lock in self.locks() if lock[1]]


class Counts:
    """The inhibitors and locks asked for before a run, to tell the run's own."""

    def __init__(self, bus, logind):
        self.bus, self.logind = bus, logind
        self.inhibitors = len(bus.inhibitors())
        self.locks = len(logind.locks())


def check_one_held(before, road, main):
    """Exactly one inhibitor asked since `before`, held, on the expected
    road (none where the desktop has no service), for the main window and
    the suspend flag alone; exactly one sleep lock asked of logind, for sleep
    alone, held where logind grants it."""
    bus, logind = before.bus, before.logind
    if road:
        wait_for(lambda: len(bus.inhibitors()) > before.inhibitors, 5, "the program to ask for an inhibitor")
        asked = bus.inhibitors()[before.inhibitors:]
        check(len(asked) == 1 and asked[0][2], f"one inhibitor held during the run: {asked}")
        check(len(bus.held()) == 1, f"nothing held but the run's inhibitor: {bus.held()}")
        got, how, _ = asked[0]
        check(got == road, f"asked through {got}, not {road}")
        if road == "portal":
            window, flags, reason = how
            check(flags == SUSPEND, f"the suspend flag alone: {flags}")
            check(window.startswith("x11:") and int(window[4:], 16) == int(main, 16),
                  f"on behalf of the main window {main}: {window!r}")
            check(reason, "a reason is given")
        else:
            check(all(how), f"an application and a reason are given: {how}")
    check(not bus.inhibitors()[before.inhibitors:] or road, "nothing asked of a desktop with no service")

    wait_for(lambda: len(logind.locks()) > before.locks, 5, "the program to ask logind for a lock")
    locks = logind.locks()[before.locks:]
    check(len(locks) == 1, f"one sleep lock asked over the run: {locks}")
    check(locks[0][0] == LOCK, f"the lock asks {LOCK}, not {locks[0][0]}")
    check(locks[0][1] == logind.granting, f"the lock held as logind answered: {locks}")
    check(len(logind.held()) == (1 if logind.granting else 0), f"nothing held but the run's lock: {logind.held()}")


def check_released(before, ended, what, inhibitors=1):
    bus, logind = before.bus, before.logind
    wait_for(lambda: not bus.held() and not logind.held(), RELEASE_WITHIN,
             f"the inhibitor and the lock released after {what}")
    took = time.monotonic() - ended
    asked = len(bus.inhibitors()) - before.inhibitors
    check(asked == inhibitors, f"{inhibitors} inhibitor over the run that ended with {what}, not {asked}")
    locks = logind.locks()[before.locks:]
    check(len(locks) == 1 and locks[0][0] == LOCK, f"one sleep lock over the run that ended with {what}: {locks}")
    print(f"  released {took:.3f} s after {what}")


def alert(desktop, program):
    return wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")


def answer_no(desktop, program, main, sequence):
    ask_with(desktop, program, main, sequence)
    key(desktop, "Tab", "Return")   # "No"
    return alert(desktop, program)


def move_off_main(desktop, w):
    """The alert moved below the main window's buttons."""
    tool(desktop, "xdotool", "windowmove", "--sync", w, "860", "760")


def said_since(desktop, told):
    """The program's lines on stderr since its log had `told` bytes."""
    with open(desktop.path("logs", "program"), "rb") as f:
        return f.read()[told:].decode(errors="replace").splitlines()


def told_since(desktop, told):
    """Its lines about suspending among them."""
    return [line for line in said_since(desktop, told) if line.startswith(TOLD)]


def log_size(desktop):
    log = desktop.path("logs", "program")
    return os.path.getsize(log) if os.path.exists(log) else 0


def runs_on(desktop, bus, logind, road):
    """A run answered "Sì", an empty one, one answered "No" held at its
    alert, a run nested in another's alert and FINE in the middle of a run,
    in one program; what it says on stderr."""
    told = log_size(desktop)
    program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address, DBUS_SYSTEM_BUS_ADDRESS=logind.address)
    try:
        main = window(desktop, program, MAIN)

        # "Sì": the run returns with the final alert ringing; the hold stays
        # until it is answered.
        before = Counts(bus, logind)
        ask_with(desktop, program, main, "0")
        key(desktop, "Return")          # "Sì"
        w = alert(desktop, program)
        check_one_held(before, road, main)
        click_at(desktop, w, *PROSEGUI)
        check_released(before, time.monotonic(), "the final alert of a run with the interface", bool(road))
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")

        # An empty text ends the run at once: its release is asked before the
        # portal and logind have granted the hold, and given once they have.
        # Where the portal is missing the run is over before the other road
        # is tried.
        before = Counts(bus, logind)
        ask_with(desktop, program, main, "")
        key(desktop, "Tab", "Return")   # "No"
        ended = time.monotonic()
        if road == "portal":
            wait_for(lambda: len(bus.inhibitors()) > before.inhibitors, 5, "the program to ask for an inhibitor")
        wait_for(lambda: len(logind.locks()) > before.locks, 5, "the program to ask logind for a lock")
        check_released(before, ended, "an empty text", 1 if road == "portal" else 0)

        # "No": held while the alert waits for its answer.
        before = Counts(bus, logind)
        w = answer_no(desktop, program, main, "0")
        check_one_held(before, road, main)
        click_at(desktop, w, *PROSEGUI)
        check_released(before, time.monotonic(), "the alert of a run without the interface", bool(road))
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")

        # A run started in the alert's wait shares the outer run's hold; the
        # one "Prosegui" ends both waits.
        before = Counts(bus, logind)
        w = answer_no(desktop, program, main, "0")
        check_one_held(before, road, main)
        move_off_main(desktop, w)
        click_at(desktop, main, *AVVIO)
        prompt_ready(desktop, program, "the nested run's prompt")
        key(desktop, "Tab", "Return")   # "No"
        wait_for(lambda: window(desktop, program, "Interfaccia") is None, 10, "the nested run to start")
        w = alert(desktop, program)
        check_one_held(before, road, main)
        click_at(desktop, w, *PROSEGUI)
        check_released(before, time.monotonic(), "the alert of a nested run", bool(road))
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")

        # FINE while the run waits: released before the process is gone.
        before = Counts(bus, logind)
        w = answer_no(desktop, program, main, "0")
        check_one_held(before, road, main)
        move_off_main(desktop, w)
        click_at(desktop, main, *FINE)
        check_released(before, time.monotonic(), "FINE", bool(road))
        check(program.wait(10) == 0, "FINE ends the program with status 0")
    finally:
        end(program)
    said = told_since(desktop, told)
    print(f"  on stderr: {said}")
    return said


def on_buses(name, services, road, answer="grant"):
    def test(desktop):
        bus = Bus(desktop, services)
        try:
            logind = Logind(desktop, answer)
            try:
                said = runs_on(desktop, bus, logind, road)
            finally:
                logind.close()
        finally:
            bus.close()
        if answer == "grant":
            # logind's lock holds: a desktop without a service of its own is
            # the way of a window manager's session, and no fault.
            check(not said, f"nothing said on stderr while logind holds: {said}")
        else:
            missing = "org.freedesktop.DBus.Error.ServiceUnknown"
            check(said == [f"{TOLD}, il computer potrà sospendersi durante i periodi (logind: "
                           f"org.freedesktop.DBus.Error.AccessDenied; portale: {missing}; PowerManagement: {missing})"],
                  f"one line naming every road that failed: {said}")
    test.__name__ = name
    return test


def test_neither(desktop):
    """Nothing to ask, not even a system bus (the desktop's has none): the
    run goes on as it would, and one line on stderr says so."""
    bus = Bus(desktop, ())
    told = log_size(desktop)
    program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address)
    try:
        main = window(desktop, program, MAIN)
        for _ in range(2):
            w = answer_no(desktop, program, main, "0")
            click_at(desktop, w, *PROSEGUI)
            wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")
        click_at(desktop, main, *FINE)
        check(program.wait(10) == 0, "FINE ends the program with status 0")
    finally:
        end(program)
        bus.close()
    said = said_since(desktop, told)
    print(f"  on stderr: {said}")
    check(len(said) == 1 and said[0].startswith(TOLD) and "logind: nessun bus di sistema" in said[0],
          f"one line of the program's on stderr: {said}")


def test_buses_that_hang(desktop):
    """FINE, and Esci, while the portal and logind have not answered the
    run's requests, and with both buses stopped: the program ends within
    the second all the same, not when the buses give up on the calls."""
    bus = Bus(desktop, [PORTAL], portal_inhibit=HUNG_PORTAL_INHIBIT)
    logind = Logind(desktop, "hang")
    try:
        for end_with in ("FINE", "Esci"):
            stopped = []
            program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address, DBUS_SYSTEM_BUS_ADDRESS=logind.address)
            try:
                main = window(desktop, program, MAIN)
                w = answer_no(desktop, program, main, "0")
                move_off_main(desktop, w)
                time.sleep(0.2)   # the requests on their way
                for daemon in (bus.daemon, logind.daemon):
                    daemon.send_signal(signal.SIGSTOP)
                    stopped.append(daemon)
                pressed = time.monotonic()
                if end_with == "FINE":
                    click_at(desktop, main, *FINE)
                else:
                    click_at(desktop, w, *ESCI)
                check(ended(program, 10) == 0, f"{end_with} ends the program with status 0")
                took = time.monotonic() - pressed
                print(f"  ended {took:.2f} s after {end_with}")
                # The README's second, with the time xdotool and the
                # process's end take.
                check(took < END_WITHIN, f"{end_with} took {took:.2f} s with the buses hung")
            finally:
                for daemon in stopped:
                    daemon.send_signal(signal.SIGCONT)
                end(program)
    finally:
        logind.close()
        bus.close()


def alert_on_time(desktop, program, answered):
    """The alert of a zero-minute period, on time and ringing."""
    w = alert(desktop, program)
    came = time.monotonic() - answered
    print(f"  the alert came {came:.3f} s after the answer")
    check(came < ALERT_WITHIN, f"the alert came {came:.2f} s after the answer")
    check(desktop.capture(0.5).rms() > QUIET, "the alarm rings")
    return w


def fine_in_time(desktop, program, main, w):
    move_off_main(desktop, w)
    pressed = time.monotonic()
    click_at(desktop, main, *FINE)
    check(ended(program, 10) == 0, "FINE ends the program with status 0")
    took = time.monotonic() - pressed
    print(f"  ended {took:.3f} s after FINE")
    check(took < END_WITHIN, f"FINE took {took:.2f} s")


def test_a_system_bus_hung_before_the_first_run(desktop):
    """logind's bus stopped before the program's first AVVIO, the prompt
    answered "No" and "Sì": the prompt goes, the run runs, the desktop's
    hold is had, the alert comes on time and rings, one line on stderr says
    that the system bus did not answer, and FINE ends the program within
    the second. PowerManagement plays the desktop's road, its cookies
    telling the programs' holds apart."""
    bus = Bus(desktop, [POWER])
    logind = Logind(desktop)
    try:
        for interface in (False, True):
            told = log_size(desktop)
            logind.daemon.send_signal(signal.SIGSTOP)
            program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address, DBUS_SYSTEM_BUS_ADDRESS=logind.address)
            try:
                main = window(desktop, program, MAIN)
                asked = len(bus.inhibitors())
                ask_with(desktop, program, main, "0")
                answered = time.monotonic()
                key(desktop, "Return") if interface else key(desktop, "Tab", "Return")
                wait_for(lambda: window(desktop, program, "Interfaccia") is None, 5, "the prompt to go")
                w = alert_on_time(desktop, program, answered)
                wait_for(lambda: len(bus.inhibitors()) == asked + 1 and bus.inhibitors()[-1][2], 5,
                         "the desktop's hold")
                said = wait_for(lambda: told_since(desktop, told), 5, "the line on stderr")
                check(said == [f"{TOLD}, il computer potrà sospendersi durante i periodi "
                               f"(logind: il bus di sistema non risponde)"], f"one line for the hung bus: {said}")
                fine_in_time(desktop, program, main, w)
            finally:
                logind.daemon.send_signal(signal.SIGCONT)
                end(program)
    finally:
        logind.close()
        bus.close()


def test_a_session_bus_hung_after_start(desktop):
    """The program's session bus stopped once the program is up: the run
    runs, logind's lock is had, the alert comes on time and rings, and FINE
    ends the program within the second."""
    bus = Bus(desktop, [PORTAL])
    logind = Logind(desktop)
    program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address, DBUS_SYSTEM_BUS_ADDRESS=logind.address)
    try:
        main = window(desktop, program, MAIN)
        bus.daemon.send_signal(signal.SIGSTOP)
        ask_with(desktop, program, main, "0")
        answered = time.monotonic()
        key(desktop, "Tab", "Return")   # "No"
        w = alert_on_time(desktop, program, answered)
        wait_for(lambda: logind.held(), 5, "logind's lock")
        fine_in_time(desktop, program, main, w)
    finally:
        bus.daemon.send_signal(signal.SIGCONT)
        end(program)
        logind.close()
        bus.close()


def test_each_signal_releases_the_holds(desktop):
    """SIGTERM, SIGHUP and SIGINT while a run's alert waits: every hold
    released before the process is gone, as at FINE. PowerManagement's
    cookies tell the programs' holds apart, where the portal's mock would
    give each program's first request the same path."""
    bus = Bus(desktop, [POWER])
    logind = Logind(desktop)
    try:
        for sent in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address, DBUS_SYSTEM_BUS_ADDRESS=logind.address)
            try:
                main = window(desktop, program, MAIN)
                before = Counts(bus, logind)
                answer_no(desktop, program, main, "0")
                check_one_held(before, "power", main)
                ended = time.monotonic()
                program.send_signal(sent)
                check(program.wait(10) == 0, f"{sent.name} ends the program with status 0")
                check_released(before, ended, sent.name)
            finally:
                end(program)
    finally:
        logind.close()
        bus.close()


def screen_saver_on(desktop):
    display = Xlib.display.Display(desktop.env["DISPLAY"])
    try:
        return display.screen().root.screensaver_query_info().state == Xlib.ext.screensaver.StateOn
    finally:
        display.close()


def send_keys(desktop, w, *names):
    """Keys sent to the window as events, with the focus on no window of the
    program's, so that Qt takes them for that window: unlike the person's
    input (or xdotool's, through XTEST), they leave the screen saver on."""
    display = Xlib.display.Display(desktop.env["DISPLAY"])
    try:
        display.set_input_focus(Xlib.X.PointerRoot, Xlib.X.RevertToPointerRoot, Xlib.X.CurrentTime)
        display.sync()
        time.sleep(0.2)   # the program's focus going
        target = display.create_resource_object("window", int(w, 16))
        root = display.screen().root
        for name in names:
            code = display.keysym_to_keycode(Xlib.XK.string_to_keysym(name))
            for kind in (Xlib.protocol.event.KeyPress, Xlib.protocol.event.KeyRelease):
                target.send_event(kind(time=Xlib.X.CurrentTime, root=root, window=target, same_screen=1,
                                       child=Xlib.X.NONE, root_x=0, root_y=0, event_x=0, event_y=0, state=0,
                                       detail=code), propagate=True)
        display.sync()
    finally:
        display.close()


def test_the_screen_wakes_at_an_alert(desktop):
    """The X server's screen saver on, and the session's ScreenSaver
    service there: each alert resets the one and tells the other of
    activity, and locks nothing."""
    bus = Bus(desktop, [SCREEN_SAVER])
    program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address)
    try:
        main = window(desktop, program, MAIN)
        prompt = ask_with(desktop, program, main, "0")
        tool(desktop, "xset", "s", "activate")
        check(screen_saver_on(desktop), "xset s activate turned the screen saver on")
        send_keys(desktop, prompt, "Tab")
        time.sleep(0.2)
        check(screen_saver_on(desktop), "the screen saver stays on at a key sent to the prompt")
        send_keys(desktop, prompt, "Return")   # "No": the final alert
        w = alert(desktop, program)
        wait_for(lambda: not screen_saver_on(desktop), 5, "the alert to turn the screen saver off")
        calls = wait_for(lambda: bus.mocks[SCREEN_SAVER[0]].GetCalls(), 5, "SimulateUserActivity")
        time.sleep(0.2)
        calls = bus.mocks[SCREEN_SAVER[0]].GetCalls()
        # The last period's alert and the final one, microseconds apart.
        check([str(call[1]) for call in calls] == ["SimulateUserActivity"] * 2,
              f"activity told at each alert, and nothing else asked: {calls}")
        move_off_main(desktop, w)
        click_at(desktop, main, *FINE)
        check(program.wait(10) == 0, "FINE ends the program with status 0")
    finally:
        end(program)
        bus.close()


test_portal_and_logind = on_buses("test_portal_and_logind", [PORTAL], "portal")
test_power_management_and_logind = on_buses("test_power_management_and_logind", [POWER], "power")
test_logind_alone = on_buses("test_logind_alone", [], None)
test_logind_refusing = on_buses("test_logind_refusing", [], None, "refuse")


if __name__ == "__main__":
    try:
        import dbus
        import dbusmock
        import Xlib.X
        import Xlib.XK
        import Xlib.display
        import Xlib.ext.screensaver
        import Xlib.protocol.event
    except ImportError as missing:
        print(f"skipped: not installed: {missing.name} (python3-dbusmock, python3-xlib)")
        sys.exit(SKIP)
    sys.exit(run_tests([test_portal_and_logind, test_power_management_and_logind, test_logind_alone,
                        test_logind_refusing, test_neither, test_buses_that_hang,
                        test_a_system_bus_hung_before_the_first_run, test_a_session_bus_hung_after_start,
                        test_each_signal_releases_the_holds, test_the_screen_wakes_at_an_alert],
                       TOOLS + ("xdotool", "xset")))
