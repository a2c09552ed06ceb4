"""The real timer as a screen reader meets it: through AT-SPI, on a private
desktop whose accessibility is switched on the way a desktop does it when the
user turns a screen reader on (org.a11y.Status.IsEnabled). The test works the
program through AT-SPI alone, as a screen-reader user would.

Usage: test_accessibility.py VORLIX_TIMER
"""

import collections
import os
import sys
import warnings

from desktop import SKIP, TOOLS, run_tests
from processes import check, end, wait_for
from timer_driver import MAIN, PROGRAM

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib
except (ImportError, ValueError):
    print("skipped: not installed: gir1.2-atspi-2.0")
    sys.exit(SKIP)
# Its successor, atspi_action_get_name, is not in Debian 12's libatspi.
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name is deprecated", DeprecationWarning)


# Roles are compared as roles: their names change between releases of
# libatspi ("push button", then "button").
TEXT, BUTTON, LABEL = Atspi.Role.TEXT, Atspi.Role.PUSH_BUTTON, Atspi.Role.LABEL

# The role each window is announced by: a screen reader reads a dialog with
# its labels and an alert with its message.
ROLES = {MAIN: Atspi.Role.FRAME, "Interfaccia": Atspi.Role.DIALOG, "OK": Atspi.Role.ALERT}

# What each window shows a screen reader: (role, name) of every control.
CONTROLS = {
    MAIN: {(TEXT, "Sequenza dei tempi"), (TEXT, "Stato"), (BUTTON, "AVVIO"),
           (BUTTON, "FINE"), (LABEL, "Temporizzatore per Vorlix"), (LABEL, "V. 1.04"),
           (LABEL, "(Inserire la sequenza dei tempi in minuti, separandoli con virgole o punti)"),
           (LABEL, "di Vorlix")},
    "Interfaccia": {(LABEL, "Vuoi usare l'interfaccia?"), (BUTTON, "Sì"), (BUTTON, "No")},
    "OK": {(TEXT, "Messaggio"), (BUTTON, "Prosegui"), (BUTTON, "Esci"),
           (Atspi.Role.CHECK_BOX, "Sempre in primo piano")},
}

# An event as a screen reader reads it on arrival; message is what an
# announcement says.
Heard = collections.namedtuple("Heard", "type role name description message")
ACTIVATED, DESCRIBED, ANNOUNCED = ("window:activate", "object:property-change:accessible-description",
                                   "object:announcement")


def switch_accessibility_on(desktop):
    """What a desktop does when the user turns a screen reader on; libatspi
    then finds the accessibility bus through the session bus."""
    os.environ.update(desktop.env)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)
    Atspi.init()


def pumped(predicate):
    """predicate, after the events that arrived meanwhile have been handled."""
    def step():
        while GLib.MainContext.default().iteration(False):
            pass
        return predicate()
    return step


def test_names_and_the_announced_alert(desktop):
    switch_accessibility_on(desktop)
    events = []

    def heard(event):
        source = event.source
        events.append(Heard(event.type, source.get_role(), source.get_name(), source.get_description(),
                            event.any_data if event.type == ANNOUNCED else None))

    listener = Atspi.EventListener.new(heard)
    # What a screen reader listens to: the active window, changes of the
    # description it reads out, and what the program announces.
    kinds = (ACTIVATED, DESCRIBED, ANNOUNCED)
    for kind in kinds:
        listener.register(kind)

    program = desktop.spawn([PROGRAM], cwd=desktop.folder, log="program")
    try:
        application = wait_for(pumped(lambda: find_application(program.pid)), 20,
                               "the program on the accessibility bus")
        form = wait_for(pumped(lambda: frame(application, MAIN)), 10, "the main window")
        check_controls(form, MAIN)
        wait_for(pumped(lambda: Heard(ACTIVATED, Atspi.Role.FRAME, MAIN, "", None) in events), 10,
                 f"the main window to be announced: {events}")
        # Qt sends announcements since 6.8; before, the alert's description
        # alone carries its message.
        qt = application.get_toolkit_version()
        announces = tuple(map(int, qt.split(".")[:2])) >= (6, 8)
        print(f"Qt {qt}: the alert's message is its description{' and an announcement' if announces else ''}",
              flush=True)

        sequence = control(form, TEXT, "Sequenza dei tempi")
        check(Atspi.Text.get_text(sequence, 0, -1) == "7,20,7,20,7", "the sequence box holds the default")
        Atspi.EditableText.set_text_contents(sequence, "0,0")
        press(control(form, BUTTON, "AVVIO"))
        prompt = wait_for(pumped(lambda: frame(application, "Interfaccia")), 10, "the prompt")
        check_controls(prompt, "Interfaccia")

        # Two periods of no time without the interface: the period's alert,
        # then, after "Prosegui", the final one; each is announced with its
        # message when it becomes the active window.
        press(control(prompt, BUTTON, "No"))
        for message in ("Sono stati completati 0 minuti", "Tutti i cicli sono stati completati"):
            activated = Heard(ACTIVATED, Atspi.Role.ALERT, "OK", message, None)
            wait_for(pumped(lambda: activated in events), 10, f"the alert to be announced with {message!r}: {events}")
            check(any(e.type == DESCRIBED and e.name == "OK" for e in events),
                  f"a new message of the alert is announced: {events}")
            if announces:
                said = Heard(ANNOUNCED, Atspi.Role.ALERT, "OK", message, message)
                wait_for(pumped(lambda: said in events[events.index(activated):]), 10,
                         f"the alert to announce {message!r} once active: {events}")
            alert = frame(application, "OK")
            check(Atspi.Text.get_text(control(alert, TEXT, "Messaggio"), 0, -1) == message,
                  "the message box holds the message")
            del events[:]
            if message.startswith("Sono"):
                press(control(alert, BUTTON, "Prosegui"))
        check_controls(alert, "OK")
        # The always-on-top switch is never shown: a screen reader must
        # neither list it among what is on screen nor move to it.
        states = control(alert, Atspi.Role.CHECK_BOX, "Sempre in primo piano").get_state_set()
        shown = [s for s in (Atspi.StateType.VISIBLE, Atspi.StateType.SHOWING, Atspi.StateType.FOCUSABLE)
                 if states.contains(s)]
        check(not shown, f"the hidden switch is {shown}")

        press(control(alert, BUTTON, "Esci"))
        check(program.wait(10) == 0, "Esci ends the program")
    finally:
        end(program)
        for kind in kinds:
            listener.deregister(kind)


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def frame(application, name):
    """The window of that name, while it shows."""
    for i in range(application.get_child_count()):
        window = application.get_child_at_index(i)
        if window.get_name() == name and window.get_state_set().contains(Atspi.StateType.SHOWING):
            return window
    return None


def controls(window):
    return [window.get_child_at_index(i) for i in range(window.get_child_count())]


def check_controls(window, name):
    check(window.get_role() == ROLES[name],
          f"{name} is a {ROLES[name].value_nick} to a screen reader, not a {window.get_role().value_nick}")
    found = {(c.get_role(), c.get_name()) for c in controls(window)}
    check(found == CONTROLS[name], f"the controls of {name}: {sorted((r.value_nick, n) for r, n in found)}")


def control(window, role, name):
    for c in controls(window):
        if (c.get_role(), c.get_name()) == (role, name):
            return c
    raise AssertionError(f"no {role.value_nick} {name!r}")


def press(button):
    names = [Atspi.Action.get_action_name(button, i) for i in range(Atspi.Action.get_n_actions(button))]
    check("Press" in names, f"the button offers Press: {names}")
    Atspi.Action.do_action(button, names.index("Press"))


if __name__ == "__main__":
    # The session bus starts the accessibility bus on demand (at-spi2-core).
    if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        print("skipped: not installed: at-spi2-core")
        sys.exit(SKIP)
    sys.exit(run_tests([test_names_and_the_announced_alert], TOOLS))
