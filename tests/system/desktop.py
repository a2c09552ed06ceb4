"""The private desktop the system tests run on, composed of its parts, and the loop that runs the tests on it.

A session bus (and no system bus), then an X server with a window manager (x_server), or a
headless Wayland compositor with Xwayland (wayland_compositors), and a sound
server whose default sink is a null sink (sound_servers), all living in one
temporary folder, so that a test run never touches the user's session and
leaves nothing behind: every process started here is ended by its id, and
only those. What the desktop's tools say about a window is in window_tools,
the platform probe's driver in probe.

    with Desktop() as desktop:
        probe = Probe(desktop, path_to_platform_probe)
        start = desktop.recording.seconds_at(time.monotonic())
        probe.send("play Allarme4.wav")
        onset = desktop.recording.wait_for_sound(after=start)
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

from processes import end, wait_for
from sound_servers import Recording, SoundServer
from wayland_compositors import WAYLAND_COMPOSITORS, WaylandCompositor
from x_server import start_window_manager, start_x_server

SKIP = 77              # CTest's SKIP_RETURN_CODE for the system tests
# Where the machine keeps the services a session bus starts on demand.
SERVICE_FOLDERS = ("/usr/local/share/dbus-1/services", "/usr/share/dbus-1/services")
TOOLS = ("dbus-daemon", "Xvfb", "openbox", "pulseaudio", "pactl", "parec", "xprop", "xwininfo")


def bus_config(address, services=None):
    """The settings of a session bus of a test's own: listening at address,
    starting on demand only the services of that folder, or none."""
    folder = f"\n  <servicedir>{services}</servicedir>" if services else ""
    return f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{address}</listen>{folder}
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Desktop:
    """The desktop's processes and the environment for its clients."""

    def __init__(self, window_manager="openbox", sound_server="pulseaudio", screen="1280x1024"):
        self.window_manager = window_manager
        self.screen = screen   # Xvfb's size
        self.folder = None
        self.env = None
        self.recording = None
        self.x_server = None   # the Xvfb process, on an X desktop
        self._processes = []
        self._compositor = None
        self._sound_server = SoundServer(self, sound_server)

    def __enter__(self):
        # A test that is ended with SIGTERM unwinds like a failed one, so
        # close() still ends what was started.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()

    def _start(self):
        self.folder = tempfile.mkdtemp(prefix="vorlix-desktop-")
        for name in ("home", "runtime", "logs"):
            os.mkdir(self.path(name), 0o700)

        # Only what a child needs from the caller: nothing of a real session.
        keep = ("PATH", "LANG", "LC_ALL", "LC_CTYPE", "TZ")
        self.env = {key: os.environ[key] for key in keep if key in os.environ}
        self.env.update({
            "HOME": self.path("home"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "XDG_CONFIG_HOME": self.path("home", ".config"),
            "XDG_CACHE_HOME": self.path("home", ".cache"),
            "QT_QPA_PLATFORM": "xcb",
        })
        self._start_bus()
        if self.window_manager in WAYLAND_COMPOSITORS:
            self._compositor = WaylandCompositor(self, self.window_manager)
            self._compositor.start()
        else:
            self.x_server = start_x_server(self)
            # None: a bare X server, where nobody answers a window manager's requests.
            if self.window_manager:
                start_window_manager(self, self.window_manager)
        self._sound_server.start()
        # Recording from here to the end keeps the null sink rendering in
        # small blocks: idle, it renders two seconds at a time, and a stream
        # that connects then waits for the block to end.
        self.recording = Recording(self)

    def path(self, *parts):
        """A place in the desktop's own folder."""
        return os.path.join(self.folder, *parts)

    def _start_bus(self):
        """A session bus of its own, as a desktop session has one: it starts
        the machine's services on demand, the accessibility bus among them,
        but no notification server, so that an alert's notification goes to
        none unless a test starts one."""
        address = "unix:path=" + self.path("runtime", "bus")
        services = self.path("services")
        os.mkdir(services)
        for folder in SERVICE_FOLDERS:
            for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else ():
                source = os.path.join(folder, name)
                with open(source, errors="replace") as f:
                    if "Name=org.freedesktop.Notifications" in f.read():
                        continue
                if not os.path.exists(os.path.join(services, name)):
                    os.symlink(source, os.path.join(services, name))
        with open(self.path("bus.conf"), "w") as f:
            f.write(bus_config(address, services))
        self.spawn(["dbus-daemon", "--config-file=" + self.path("bus.conf"), "--nofork", "--nopidfile"],
                   log="dbus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # No system bus, so that the machine's own login manager is never
        # asked for a sleep lock: a test that wants one starts its own.
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + self.path("runtime", "no-system-bus")
        wait_for(lambda: os.path.exists(self.path("runtime", "bus")), 10, "the session bus")

    def restart_sound_server(self):
        """Kills the sound server, starts it again and records anew; returns
        the time.monotonic() moment the server answered again."""
        self.recording.process.send_signal(signal.SIGKILL)
        end(self.recording.process)
        self._sound_server.kill()
        self._sound_server.spawn()
        ready = time.monotonic()
        self.recording = Recording(self)
        return ready

    def spawn(self, argv, env=None, log=None, **options):
        """Starts a process in its own process group, ended by close()."""
        if log:
            with open(os.path.join(self.folder, "logs", log), "ab") as sink:
                options.setdefault("stdout", sink)
                options.setdefault("stderr", subprocess.STDOUT)
                return self.spawn(argv, env, **options)
        options.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=env or self.env, start_new_session=True, **options)
        self._processes.append(process)
        return process

    def log(self, name):
        try:
            with open(os.path.join(self.folder, "logs", name), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def close(self):
        # Newest first: clients before the servers they talk to.
        for process in reversed(self._processes):
            if self._compositor and process is self._compositor.process:
                self._compositor.end_session()
            end(process)
        self._processes.clear()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def capture(self, seconds):
        """What the null sink plays during the next `seconds`."""
        start = self.recording.seconds_at(time.monotonic())
        self.recording.wait_until(start + seconds)
        return self.recording.sound(start, start + seconds)


def run_tests(tests, tools=TOOLS, **desktop_options):
    """Runs each test(desktop) in turn on one private desktop, made with the
    given Desktop options; the exit status for CTest."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + " ".join(missing))
        return SKIP
    failed = 0
    with Desktop(**desktop_options) as desktop:
        for test in tests:
            try:
                test(desktop)
                print(f"PASS {test.__name__}", flush=True)
            except Exception:
                failed += 1
                print(f"FAIL {test.__name__}", flush=True)
                traceback.print_exc()
                sys.stderr.flush()
    return 1 if failed else 0
