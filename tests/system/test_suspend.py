"""The machine kept awake while a run needs it, watched from the services the
program asks: the desktop portal's Inhibit and PowerManagement's, played by
python3-dbusmock on a session bus of the test's own, each alone or neither.

The program's bus has no service folders, so that neither interface is ever
started on demand from the machine's own services: a service is there only
when the test puts it there.

Usage: test_suspend.py VORLIX_TIMER
"""

import os
import sys
import time

from desktop import SKIP, TOOLS, run_tests
from processes import check, end, wait_for
from timer_driver import MAIN, PROSEGUI, ask_with, click_at, key, prompt_ready, start, window
from window_tools import tool

PORTAL = ("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Inhibit")
POWER = ("org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
         "org.freedesktop.PowerManagement.Inhibit")
REQUESTS = "/org/freedesktop/portal/desktop/request/1_0/"
SUSPEND = 4            # the portal's flag for suspending; 8, idle, must not be asked
RELEASE_WITHIN = 1.0   # seconds from the run's end

AVVIO = (96 + 64, 256 + 21)
FINE = (304 + 64, 256 + 21)

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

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


class Bus:
    """The program's session bus and the services the test puts on it."""

    def __init__(self, desktop, services, portal_inhibit=PORTAL_INHIBIT):
        path = desktop.path("runtime", "suspend-bus")
        self.address = "unix:path=" + path
        config = desktop.path("suspend-bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(address=self.address))
        self._processes = [desktop.spawn(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"],
                                         log="suspend-bus")]
        wait_for(lambda: os.path.exists(path), 10, "the test's session bus")
        self.connection = dbus.bus.BusConnection(self.address)
        env = dict(desktop.env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.mocks = {}
        for name, object_path, interface in services:
            self._processes.append(desktop.spawn([sys.executable, "-m", "dbusmock", "--session", name, object_path,
                                                  interface], env=env, log="dbusmock"))
            wait_for(lambda: self.connection.name_has_owner(name), 10, name)
            self.mocks[name] = self._mock(name, object_path)
        if PORTAL[0] in self.mocks:
            self.mocks[PORTAL[0]].AddMethod(PORTAL[2], "Inhibit", "sua{sv}", "o", portal_inhibit)
        if POWER[0] in self.mocks:
            self.mocks[POWER[0]].AddMethods(POWER[2], [("Inhibit", "ss", "u", POWER_INHIBIT),
                                                       ("UnInhibit", "u", "", "")])

    def _mock(self, name, path):
        return dbus.Interface(self.connection.get_object(name, path), dbusmock.MOCK_IFACE)

    def close(self):
        self.connection.close()
        for process in reversed(self._processes):
            end(process)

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


def check_one_held(bus, before, road, main):
    """Exactly one inhibitor asked since `before` inhibitors were, held, on
    the expected road, for the main window and the suspend flag alone."""
    wait_for(lambda: len(bus.inhibitors()) > before, 5, "the program to ask for an inhibitor")
    asked = bus.inhibitors()[before:]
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


def check_released(bus, before, ended, what, inhibitors=1):
    wait_for(lambda: not bus.held(), RELEASE_WITHIN, f"the inhibitor released after {what}")
    took = time.monotonic() - ended
    asked = len(bus.inhibitors()) - before
    check(asked == inhibitors, f"{inhibitors} inhibitor over the run that ended with {what}, not {asked}")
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


def runs_on(desktop, bus, road):
    """A run answered "Sì", an empty one, one answered "No" held at its
    alert, a run nested in another's alert and FINE in the middle of a run,
    in one program."""
    program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address)
    try:
        main = window(desktop, program, MAIN)

        # "Sì": the run returns with the final alert ringing; the hold stays
        # until it is answered.
        before = len(bus.inhibitors())
        ask_with(desktop, program, main, "0")
        key(desktop, "Return")          # "Sì"
        w = alert(desktop, program)
        check_one_held(bus, before, road, main)
        click_at(desktop, w, *PROSEGUI)
        check_released(bus, before, time.monotonic(), "the final alert of a run with the interface")
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")

        # An empty text ends the run at once: its release is asked before the
        # portal has granted the hold, and given once it has. Where the
        # portal is missing the run is over before the other road is tried.
        before = len(bus.inhibitors())
        ask_with(desktop, program, main, "")
        key(desktop, "Tab", "Return")   # "No"
        ended = time.monotonic()
        if road == "portal":
            wait_for(lambda: len(bus.inhibitors()) > before, 5, "the program to ask for an inhibitor")
        check_released(bus, before, ended, "an empty text", 1 if road == "portal" else 0)

        # "No": held while the alert waits for its answer.
        before = len(bus.inhibitors())
        w = answer_no(desktop, program, main, "0")
        check_one_held(bus, before, road, main)
        click_at(desktop, w, *PROSEGUI)
        check_released(bus, before, time.monotonic(), "the alert of a run without the interface")
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")

        # A run started in the alert's wait shares the outer run's hold; the
        # one "Prosegui" ends both waits.
        before = len(bus.inhibitors())
        w = answer_no(desktop, program, main, "0")
        check_one_held(bus, before, road, main)
        move_off_main(desktop, w)
        click_at(desktop, main, *AVVIO)
        prompt_ready(desktop, program, "the nested run's prompt")
        key(desktop, "Tab", "Return")   # "No"
        wait_for(lambda: window(desktop, program, "Interfaccia") is None, 10, "the nested run to start")
        w = alert(desktop, program)
        check_one_held(bus, before, road, main)
        click_at(desktop, w, *PROSEGUI)
        check_released(bus, before, time.monotonic(), "the alert of a nested run")
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")

        # FINE while the run waits: released before the process is gone.
        before = len(bus.inhibitors())
        w = answer_no(desktop, program, main, "0")
        check_one_held(bus, before, road, main)
        move_off_main(desktop, w)
        click_at(desktop, main, *FINE)
        check_released(bus, before, time.monotonic(), "FINE")
        check(program.wait(10) == 0, "FINE ends the program with status 0")
    finally:
        end(program)


def on_a_bus(name, services, road):
    def test(desktop):
        bus = Bus(desktop, services)
        try:
            runs_on(desktop, bus, road)
        finally:
            bus.close()
    test.__name__ = name
    return test


def test_neither(desktop):
    """Nothing to ask: the run goes on as it would, and at most one line on
    stderr says so."""
    bus = Bus(desktop, ())
    log = desktop.path("logs", "program")
    told = os.path.getsize(log) if os.path.exists(log) else 0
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
    with open(log, errors="replace") as f:
        said = f.read()[told:].splitlines()
    print(f"  on stderr: {said}")
    check(len(said) <= 1 and all(line.startswith("vorlix-timer: ") for line in said),
          f"at most one line of the program's on stderr: {said}")


def test_a_portal_that_hangs(desktop):
    """FINE while the portal has not answered the run's request: the program
    ends at once all the same, not when the bus gives up on the call."""
    bus = Bus(desktop, [PORTAL], portal_inhibit=HUNG_PORTAL_INHIBIT)
    program = start(desktop, DBUS_SESSION_BUS_ADDRESS=bus.address)
    try:
        main = window(desktop, program, MAIN)
        w = answer_no(desktop, program, main, "0")
        move_off_main(desktop, w)
        pressed = time.monotonic()
        click_at(desktop, main, *FINE)
        check(program.wait(10) == 0, "FINE ends the program with status 0")
        took = time.monotonic() - pressed
        print(f"  ended {took:.2f} s after FINE")
        # The call's own time-out is 25 s.
        check(took < 5, f"FINE waited {took:.1f} s for the portal")
    finally:
        end(program)
        bus.close()


test_portal_only = on_a_bus("test_portal_only", [PORTAL], "portal")
test_power_management_only = on_a_bus("test_power_management_only", [POWER], "power")


if __name__ == "__main__":
    try:
        import dbus
        import dbusmock
    except ImportError as missing:
        print(f"skipped: not installed: {missing.name} (python3-dbusmock)")
        sys.exit(SKIP)
    sys.exit(run_tests([test_portal_only, test_power_management_only, test_neither, test_a_portal_that_hangs],
                       TOOLS + ("xdotool",)))
