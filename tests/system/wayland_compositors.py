"""The headless Wayland compositors with Xwayland that a private desktop can run instead of Xvfb."""

import os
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
}


class WaylandCompositor:
    """A headless Wayland compositor, with Xwayland for X11 clients on a
    display of the compositor's choosing. Once both are up it runs its
    session command with their DISPLAY and XAUTHORITY; ours reports them,
    then reads a pipe that end_session() ends, and the compositor, its
    session over, ends and cleans up after itself: ended by a signal,
    mutter would leave Xwayland's sockets and lock files behind."""

    def __init__(self, desktop, name):
        self.desktop = desktop
        self.name = name
        self.process = None
        self._session_end = None

    def start(self):
        desktop, name = self.desktop, self.name
        report, session_end, session = (desktop.path("session"), desktop.path("session-end"),
                                        desktop.path("session.sh"))
        os.mkfifo(session_end)
        # Read and write, so that opening it waits for nobody.
        self._session_end = os.open(session_end, os.O_RDWR)
        with open(session, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$DISPLAY" "$XAUTHORITY" > "{report}.part" && mv "{report}.part" "{report}"'
                    f' && read -r _ < "{session_end}"\n')
        os.chmod(session, 0o700)
        argv = WAYLAND_COMPOSITORS[name](session)
        env = desktop.env
        if argv[0] == "kwin_wayland":
            argv[0] = desktop.path("kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), argv[0])
            # It is a Qt program with a platform plugin of its own.
            env = {k: v for k, v in desktop.env.items() if k != "QT_QPA_PLATFORM"}
        self.process = desktop.spawn(argv, env=env, log=name)
        wait_for(lambda: os.path.exists(report) or self.process.poll() is not None, 20,
                 name + " and its Xwayland")
        check(os.path.exists(report), f"{name} ended: " + desktop.log(name))
        with open(report) as f:
            display, authority = (f.read().splitlines() + [""])[:2]
        desktop.env.update(DISPLAY=display, WAYLAND_DISPLAY=WAYLAND_DISPLAY)
        if authority:
            desktop.env["XAUTHORITY"] = authority
        # Our own Xwayland, not another X server that holds the number.
        check(self._xwayland_serves(display), f"{name} started no Xwayland on {display}: "
              + desktop.log(name))
        wait_for(lambda: "window id" in (output("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                env=desktop.env) or ""), 10, name)

    def _xwayland_serves(self, display):
        pid = self.process.pid
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = f.read().split()
        for child in children:
            try:
                with open(f"/proc/{child}/cmdline") as f:
                    argv = f.read().split("\0")
            except OSError:
                continue
            if os.path.basename(argv[0]) == "Xwayland" and display in argv:
                return True
        return False

    def end_session(self):
        """Ends the session command, and gives the compositor time to end with it."""
        os.close(self._session_end)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            pass
