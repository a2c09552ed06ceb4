"""logind's Manager.Inhibit, as a python3-dbusmock template that records
every lock asked for and notices when its holder gives it up.

Each lock is a pipe: the holder gets the write end, the mock watches the
read end, which hangs up once every copy of the write end is closed (by the
holder, or by the kernel as the holder's process ends). The parameter
"answer" is "grant", "refuse" (as polkit refuses a session with no seat) or
"hang" (an answer that never comes in time).

    python3 -m dbusmock --template logind_mock.py -p '{"answer": "grant"}'
"""

import os
import time

import dbus
from dbusmock import MOCK_IFACE
from gi.repository import GLib

BUS_NAME = "org.freedesktop.login1"
MAIN_OBJ = "/org/freedesktop/login1"
MAIN_IFACE = "org.freedesktop.login1.Manager"
SYSTEM_BUS = True

# [what, who, why, mode, held] of every lock asked for, in order.
LOCKS = []
ANSWER = ["grant"]


def load(mock, parameters):
    ANSWER[0] = parameters.get("answer", "grant")


@dbus.service.method(MAIN_IFACE, in_signature="ssss", out_signature="h")
def Inhibit(_, what, who, why, mode):
    if ANSWER[0] == "hang":
        time.sleep(60)
    lock = [str(what), str(who), str(why), str(mode), ANSWER[0] == "grant"]
    LOCKS.append(lock)
    if ANSWER[0] != "grant":
        raise dbus.exceptions.DBusException("Access denied", name="org.freedesktop.DBus.Error.AccessDenied")
    read_end, write_end = os.pipe()

    def given_up(fd, _condition):
        os.close(fd)
        lock[4] = False
        return False

    GLib.unix_fd_add_full(GLib.PRIORITY_HIGH, read_end, GLib.IO_HUP | GLib.IO_ERR, given_up)
    # dbus-python sends a copy; the mock's own goes once the reply is out.
    GLib.idle_add(os.close, write_end)
    return write_end


@dbus.service.method(MOCK_IFACE, in_signature="", out_signature="a(ssssb)")
def Locks(_):
    return [tuple(lock) for lock in LOCKS]
