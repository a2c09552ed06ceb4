"""The headless Wayland compositors with Xwayland that a private desktop can run instead of Xvfb."""

import os
import pwd
import shutil
import subprocess

from processes import check, output, wait_for

WAYLAND_DISPLAY = "wayland-timer"   # in the desktop's own XDG_RUNTIME_DIR

# The command line that runs the session command (a script) once the
# compositor and its Xwayland are both up.
WAYLAND_COMPOSITORS = {
    "mutter_wayland": lambda session: ["mutter", "--headless", "--wayland", "--virtual-monitor", "1280x1024",
                                       "--wayland-display", WAYLAND_DISPLAY, "--sm-disable", "--", session],
    # Debian's binary carries a file capability that the test's user may
    # not be allowed to take on; a plain copy of it has none. KWin needs
    # the session bus and its frames' style.
    "kwin_wayland": lambda session: ["kwin_wayland", "--virtual", "--xwayland", "--width", "1280",
                                     "--height", "1024", "--socket", WAYLAND_DISPLAY,
                                     "--exit-with-session", session],
    # Runs the session from a configuration of the desktop's own, written
    # beside it by _write_sway_config.
    "sway": lambda session: ["sway", "--config", session + ".config"],
}

# What a compositor's session runs besides the compositor and its Xwayland.
_SESSION_TOOLS = {"sway": ("swaymsg", "xhost", "setpriv")}
# Compositors that refuse to run as root: under root they run as nobody.
_REFUSE_ROOT = ("sway",)


def compositor_tools(name):
    """The programs a desktop on the compositor runs."""
    return (WAYLAND_COMPOSITORS[name]("")[0], "Xwayland") + _SESSION_TOOLS.get(name, ())


def _write_sway_config(path, session):
    """sway with Xwayland on one headless output of the size the tests
    expect, no bar, and the focus moved by nobody but the test. Otherwise
    as sway comes: a window that can be resized is tiled, others float,
    above the tiled ones."""
    with open(path, "w") as config:
        config.write("xwayland enable\n"
                     "output * resolution 1280x1024\n"
                     "focus_follows_mouse no\n"
                     f"exec {session}\n")


class WaylandCompositor:
    """A headless Wayland compositor, with Xwayland for X11 clients on a
    display of the compositor's choosing. Once both are up it runs its
    session command with their DISPLAY and XAUTHORITY; ours reports them,
    then reads a pipe that end_session() ends, and the compositor, its
    session over, ends (sway is told to by the session) and cleans up after
    itself: ended by a signal, mutter would leave Xwayland's sockets and
    lock files behind."""

    def __init__(self, desktop, name):
        self.desktop = desktop
        self.name = name
        self.process = None
        self._session_end = None

    def start(self):
        desktop, name = self.desktop, self.name
        # The session's files, in a folder of the compositor's user.
        folder = desktop.path("compositor")
        os.mkdir(folder, 0o700)
        report, session_end, session = (os.path.join(folder, part) for part in ("session", "session-end", "session.sh"))
        os.mkfifo(session_end, 0o600)
        # Read and write, so that opening it waits for nobody.
        self._session_end = os.open(session_end, os.O_RDWR)
        argv = WAYLAND_COMPOSITORS[name](session)
        env = dict(desktop.env)
        before, after = "", ""
        if argv[0] == "kwin_wayland":
            argv[0] = desktop.path("kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), argv[0])
            # It is a Qt program with a platform plugin of its own.
            del env["QT_QPA_PLATFORM"]
        if name == "sway":
            _write_sway_config(session + ".config", session)
            env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
            # Xwayland lets in the clients of its own user only: the test's
            # user is let in too. The first client also makes sway start
            # its Xwayland, which it does on demand. sway does not end with
            # its session, so the session ends it.
            before = f"xhost +si:localuser:{pwd.getpwuid(os.geteuid()).pw_name} >/dev/null && "
            after = "; exec swaymsg exit"
        runtime = env["XDG_RUNTIME_DIR"]
        if name in _REFUSE_ROOT and os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            runtime = os.path.join(folder, "runtime")
            os.mkdir(runtime, 0o700)
            for path in (folder, runtime, session_end, session + ".config"):
                os.chown(path, user.pw_uid, user.pw_gid)
            # Through the desktop's folder to the compositor's own alone.
            os.chmod(desktop.folder, 0o711)
            env.update(HOME=folder, XDG_RUNTIME_DIR=runtime)
            argv = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", *argv]
        with open(session, "w") as f:
            f.write(f'#!/bin/sh\n{before}printf "%s\\n" "$DISPLAY" "$XAUTHORITY" "$WAYLAND_DISPLAY" "$SWAYSOCK" > "{report}.part"'
                    f' && mv "{report}.part" "{report}" && read -r _ < "{session_end}"{after}\n')
        os.chmod(session, 0o755)
        self.process = desktop.spawn(argv, env=env, log=name)
        wait_for(lambda: os.path.exists(report) or self.process.poll() is not None, 20,
                 name + " and its Xwayland")
        check(os.path.exists(report), f"{name} ended: " + desktop.log(name))
        with open(report) as f:
            display, authority, wayland_display, sway_socket = (f.read().splitlines() + ["", "", ""])[:4]
        # sway names its socket itself, in its own runtime folder.
        desktop.env.update(DISPLAY=display, WAYLAND_DISPLAY=os.path.join(runtime, wayland_display or WAYLAND_DISPLAY))
        if authority:
            desktop.env["XAUTHORITY"] = authority
        if sway_socket:
            # For swaymsg: sway's own commands and what it says of its windows.
            desktop.env["SWAYSOCK"] = sway_socket
        # Our own Xwayland, not another X server that holds the number.
        check(self._xwayland_serves(display), f"{name} started no Xwayland on {display}: "
              + desktop.log(name))
        wait_for(lambda: "window id" in (output("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                env=desktop.env) or ""), 10, name)

    def _xwayland_serves(self, display):
        """An Xwayland on the display in the compositor's process group:
        sway's is no child of its own, as wlroots starts it through a
        process that ends at once."""
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                # Any process's, whose arguments may be any bytes.
                with open(f"/proc/{pid}/cmdline", errors="surrogateescape") as f:
                    argv = f.read().split("\0")
                group = os.getpgid(int(pid))
            except OSError:
                continue
            if group == self.process.pid and os.path.basename(argv[0]) == "Xwayland" and display in argv:
                return True
        return False

    def end_session(self):
        """Ends the session command, and gives the compositor time to end with it."""
        os.close(self._session_end)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            pass
