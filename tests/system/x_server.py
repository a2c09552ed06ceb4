"""The X server of a private desktop (Xvfb) and the window managers that run on it."""

import os
import select
import time

from processes import output, wait_for

# The window managers the desktop can run: command line and environment.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], {}),
    "xfwm4": (["xfwm4", "--compositor=off", "--sm-client-disable"], {}),
    # A Qt program itself, so told to use the X server; without compositing,
    # for which Xvfb has only software rendering.
    "kwin_x11": (["kwin_x11", "--replace"], {"KWIN_COMPOSE": "N", "QT_QPA_PLATFORM": "xcb"}),
    "mutter": (["mutter", "--x11", "--replace", "--sm-disable"], {}),
    "i3": (["i3"], {}),
    "fluxbox": (["fluxbox"], {}),
}


def _i3_options(desktop):
    """A configuration of i3's own in the desktop's folder: no bar, whose
    status program would be one more process, and every window floating, as
    the timer's small fixed windows are meant to be seen, so that places and
    sizes are the program's."""
    path = desktop.path("i3.config")
    with open(path, "w") as config:
        config.write("# i3 config file (v4)\n"
                     "font pango:monospace 8\n"
                     "focus_follows_mouse no\n"
                     "for_window [class=\".*\"] floating enable\n")
    return ["-c", path]


def _fluxbox_options(desktop):
    """Fluxbox's resource file and the files it names, in a folder of the
    desktop's own: no tool bar, which would cover part of the screen, and
    nothing read from a home folder."""
    folder = desktop.path("fluxbox")
    os.makedirs(folder, exist_ok=True)
    for name in ("keys", "apps", "menu", "windowmenu"):
        open(os.path.join(folder, name), "a").close()
    resources = {
        "session.keyFile": "keys", "session.appsFile": "apps", "session.menuFile": "menu",
        "session.screen0.windowMenu": "windowmenu",
    }
    with open(os.path.join(folder, "init"), "w") as init:
        for key, name in resources.items():
            init.write(f"{key}: {os.path.join(folder, name)}\n")
        init.write("session.styleFile: /usr/share/fluxbox/styles/Squared_for_Debian\n"
                   "session.screen0.toolbar.visible: false\n"
                   "session.screen0.workspaces: 4\n"
                   "session.configVersion: 13\n")
    return ["-rc", os.path.join(folder, "init")]


# Managers that read a configuration: the options that point them to one
# written for the desktop.
_CONFIGURED = {"i3": _i3_options, "fluxbox": _fluxbox_options}


def start_x_server(desktop):
    """Xvfb on a display of its choosing, which goes into the desktop's DISPLAY;
    its process."""
    ready_read, ready_write = os.pipe()
    try:
        server = desktop.spawn(["Xvfb", "-displayfd", str(ready_write), "-screen", "0", desktop.screen + "x24",
                                "-nolisten", "tcp", "-noreset"], pass_fds=(ready_write,), log="xvfb")
        os.close(ready_write)
        ready_write = None
        desktop.env["DISPLAY"] = ":" + _read_display(desktop, ready_read)
    finally:
        os.close(ready_read)
        if ready_write is not None:
            os.close(ready_write)
    wait_for(lambda: output("xprop", "-root", env=desktop.env) is not None, 10, "Xvfb")
    return server


def _read_display(desktop, fd):
    text = b""
    deadline = time.monotonic() + 10
    while not text.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise TimeoutError("Xvfb did not report its display: " + desktop.log("xvfb"))
        chunk = os.read(fd, 16)
        if not chunk:
            raise RuntimeError("Xvfb ended: " + desktop.log("xvfb"))
        text += chunk
    return text.decode().strip()


def start_window_manager(desktop, name):
    """One of WINDOW_MANAGERS on the desktop's X server, once it takes windows on."""
    argv, extra_env = WINDOW_MANAGERS[name]
    if name in _CONFIGURED:
        argv = argv + _CONFIGURED[name](desktop)
    desktop.spawn(argv, env=dict(desktop.env, **extra_env), log=name)
    # A manager announces itself on the root window before it has set
    # up everything; it publishes the windows it manages, or the active
    # one, once it is ready to take windows on.
    def root_has(prop):
        return "window id" in (output("xprop", "-root", prop, env=desktop.env) or "")
    wait_for(lambda: root_has("_NET_SUPPORTING_WM_CHECK"), 20, name)
    wait_for(lambda: root_has("_NET_CLIENT_LIST") or root_has("_NET_ACTIVE_WINDOW"), 20,
             name + " to take windows on")
