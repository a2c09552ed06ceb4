"""A private desktop for the system tests.

A session bus, Xvfb on a free display, a window manager on it (or, with
window_manager="mutter_wayland" or "kwin_wayland", a headless Wayland
compositor with Xwayland) and a sound server (PulseAudio, or PipeWire with
wireplumber and pipewire-pulse, both reached through the pulse socket) whose
default sink is a null sink, all living in one temporary folder, so that a
test run
never touches the user's session and leaves nothing behind: every process
started here is ended by its id, and only those.

    with Desktop() as desktop:
        probe = Probe(desktop, path_to_platform_probe)
        start = desktop.recording.seconds_at(time.monotonic())
        probe.send("play Allarme4.wav")
        onset = desktop.recording.wait_for_sound(after=start)
"""

import array
import math
import os
import queue
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

RATE = 44100           # samples per second of every capture, mono s16le
SINK = "timer_sink"
WAYLAND_DISPLAY = "wayland-timer"   # in the desktop's own XDG_RUNTIME_DIR
SKIP = 77              # CTest's SKIP_RETURN_CODE for the system tests
TOOLS = ("dbus-daemon", "Xvfb", "openbox", "pulseaudio", "pactl", "parec", "xprop", "xwininfo")

# The window managers the desktop can run: command line and environment.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], {}),
    "xfwm4": (["xfwm4", "--compositor=off", "--sm-client-disable"], {}),
    # A Qt program itself, so told to use the X server; without compositing,
    # for which Xvfb has only software rendering.
    "kwin_x11": (["kwin_x11", "--replace"], {"KWIN_COMPOSE": "N", "QT_QPA_PLATFORM": "xcb"}),
    "mutter": (["mutter", "--x11", "--replace", "--sm-disable"], {}),
}

# Headless Wayland compositors with Xwayland: the command line that runs the
# session command (a script) once both are up.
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

# Levels on the 16-bit scale. The null sink gives exact zeros when nothing
# plays; the alarm's beeps are near 11000 RMS.
LOUD = 2000
QUIET = 50


def wait_for(predicate, timeout, what):
    """Polls until predicate() is truthy and returns its value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.02)


def output(*argv, env):
    """The text a short-lived tool prints, or None when it fails."""
    try:
        done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=10)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout if done.returncode == 0 else None


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def tool(desktop, *argv):
    """What a desktop tool prints on the private desktop, or "" when it fails."""
    return output(*argv, env=desktop.env) or ""


def managed(desktop, window):
    """Whether the window manager has taken the window on."""
    return "window state: Normal" in tool(desktop, "xprop", "-id", window, "WM_STATE")


def atoms(desktop, window, prop):
    """The atoms of a window's property, as a set; None while it has none."""
    found = re.match(rf"{prop}\(ATOM\) =(.*)", tool(desktop, "xprop", "-id", window, prop))
    return None if found is None else set(re.findall(r"\w+", found.group(1)))


def geometry(desktop, window):
    """The window's client area on the screen, as xwininfo has it: x, y,
    width, height."""
    text = tool(desktop, "xwininfo", "-id", window)
    keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
    return tuple(int(re.search(rf"{key}:\s+(-?\d+)", text).group(1)) for key in keys)


class Desktop:
    """The desktop's processes and the environment for its clients."""

    def __init__(self, window_manager="openbox", sound_server="pulseaudio", screen="1280x1024"):
        self.window_manager = window_manager
        self.sound_server = sound_server
        self.screen = screen   # Xvfb's size
        self.folder = None
        self.env = None
        self.recording = None
        self._processes = []
        self._compositor = None
        self._session_end = None
        self._sound_processes = []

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
            self._start_wayland_compositor()
        else:
            self._start_x_server()
            self._start_window_manager()
        self._start_sound_server()
        # Recording from here to the end keeps the null sink rendering in
        # small blocks: idle, it renders two seconds at a time, and a stream
        # that connects then waits for the block to end.
        self.recording = Recording(self)

    def path(self, *parts):
        """A place in the desktop's own folder."""
        return os.path.join(self.folder, *parts)

    def _start_bus(self):
        """A session bus of its own, as a desktop session has one."""
        address = "unix:path=" + self.path("runtime", "bus")
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address],
                   log="dbus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        wait_for(lambda: os.path.exists(self.path("runtime", "bus")), 10, "the session bus")

    def _start_x_server(self):
        ready_read, ready_write = os.pipe()
        try:
            self.spawn(["Xvfb", "-displayfd", str(ready_write), "-screen", "0", self.screen + "x24",
                        "-nolisten", "tcp", "-noreset"], pass_fds=(ready_write,), log="xvfb")
            os.close(ready_write)
            ready_write = None
            self.env["DISPLAY"] = ":" + self._read_display(ready_read)
        finally:
            os.close(ready_read)
            if ready_write is not None:
                os.close(ready_write)
        wait_for(lambda: output("xprop", "-root", env=self.env) is not None, 10, "Xvfb")

    def _start_window_manager(self):
        argv, extra_env = WINDOW_MANAGERS[self.window_manager]
        self.spawn(argv, env=dict(self.env, **extra_env), log=self.window_manager)
        # A manager announces itself on the root window before it has set
        # up everything; it publishes the windows it manages, or the active
        # one, once it is ready to take windows on.
        def root_has(prop):
            return "window id" in (output("xprop", "-root", prop, env=self.env) or "")
        wait_for(lambda: root_has("_NET_SUPPORTING_WM_CHECK"), 20, self.window_manager)
        wait_for(lambda: root_has("_NET_CLIENT_LIST") or root_has("_NET_ACTIVE_WINDOW"), 20,
                 self.window_manager + " to take windows on")

    def _start_wayland_compositor(self):
        """A headless Wayland compositor, with Xwayland for X11 clients on a
        display of the compositor's choosing. Once both are up it runs its
        session command with their DISPLAY and XAUTHORITY; ours reports
        them, then reads a pipe that close() ends, and the compositor, its
        session over, ends and cleans up after itself: ended by a signal,
        mutter would leave Xwayland's sockets and lock files behind."""
        report, session_end, session = self.path("session"), self.path("session-end"), self.path("session.sh")
        os.mkfifo(session_end)
        # Read and write, so that opening it waits for nobody.
        self._session_end = os.open(session_end, os.O_RDWR)
        with open(session, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$DISPLAY" "$XAUTHORITY" > "{report}.part" && mv "{report}.part" "{report}"'
                    f' && read -r _ < "{session_end}"\n')
        os.chmod(session, 0o700)
        argv = WAYLAND_COMPOSITORS[self.window_manager](session)
        env = self.env
        if argv[0] == "kwin_wayland":
            argv[0] = self.path("kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), argv[0])
            # It is a Qt program with a platform plugin of its own.
            env = {k: v for k, v in self.env.items() if k != "QT_QPA_PLATFORM"}
        self._compositor = self.spawn(argv, env=env, log=self.window_manager)
        wait_for(lambda: os.path.exists(report) or self._compositor.poll() is not None, 20,
                 self.window_manager + " and its Xwayland")
        check(os.path.exists(report), f"{self.window_manager} ended: " + self.log(self.window_manager))
        with open(report) as f:
            display, authority = (f.read().splitlines() + [""])[:2]
        self.env.update(DISPLAY=display, WAYLAND_DISPLAY=WAYLAND_DISPLAY)
        if authority:
            self.env["XAUTHORITY"] = authority
        # Our own Xwayland, not another X server that holds the number.
        check(self._xwayland_serves(display), f"{self.window_manager} started no Xwayland on {display}: "
              + self.log(self.window_manager))
        wait_for(lambda: "window id" in (output("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                env=self.env) or ""), 10, self.window_manager)

    def _xwayland_serves(self, display):
        pid = self._compositor.pid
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

    def _start_sound_server(self):
        os.mkdir(self.path("runtime", "pulse"), 0o700)
        socket = self.path("runtime", "pulse", "native")
        with open(self.path("client.conf"), "w") as f:
            # A client that cannot reach our server must not start its own.
            f.write("autospawn = no\n")
        self.env.update({
            "PULSE_RUNTIME_PATH": self.path("runtime", "pulse"),
            "PULSE_STATE_PATH": self.path("home", "pulse"),
            "PULSE_CLIENTCONFIG": self.path("client.conf"),
            "PULSE_SERVER": "unix:" + socket,
        })
        if self.sound_server == "pipewire":
            self._write_pipewire_config()
        else:
            with open(self.path("server.pa"), "w") as f:
                f.write(f"load-module module-null-sink sink_name={SINK} rate={RATE}\n"
                        f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket}\n"
                        f"set-default-sink {SINK}\n")
        self._spawn_sound_server()

    def _write_pipewire_config(self):
        """The null sink as an object of PipeWire itself, so that it outlives
        a restart of the pulse server, and the graph at the capture's rate."""
        folder = self.path("home", ".config", "pipewire", "pipewire.conf.d")
        os.makedirs(folder)
        with open(os.path.join(folder, "timer-sink.conf"), "w") as f:
            f.write(f"context.properties = {{ default.clock.rate = {RATE} }}\n"
                    "context.objects = [ { factory = adapter args = {\n"
                    f"    factory.name = support.null-audio-sink node.name = {SINK}\n"
                    "    media.class = Audio/Sink audio.position = [ FL FR ]\n"
                    "    object.linger = true monitor.channel-volumes = true } } ]\n")

    def _spawn_sound_server(self):
        """Starts the sound server, waits until its default sink is ours and
        returns its processes."""
        if self.sound_server == "pipewire":
            processes = [self.spawn(["pipewire"], log="pipewire")]
            wait_for(lambda: os.path.exists(self.path("runtime", "pipewire-0")), 10, "pipewire")
            processes += [self.spawn(["wireplumber"], log="wireplumber"),
                          self.spawn(["pipewire-pulse"], log="pipewire-pulse")]
            wait_for(lambda: f"{SINK}\t" in (output("pactl", "list", "short", "sinks", env=self.env) or ""),
                     10, "the null sink")
            # The default sink is wireplumber's to choose: told as a user would.
            output("pactl", "set-default-sink", SINK, env=self.env)
        else:
            processes = [self.spawn(["pulseaudio", "-n", "-F", self.path("server.pa"), "--daemonize=no",
                                     "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                                     "--system=no", "--realtime=no", "--high-priority=no",
                                     "--log-target=stderr"], log=self.sound_server)]
        wait_for(lambda: f"Default Sink: {SINK}" in (output("pactl", "info", env=self.env) or ""),
                 10, self.sound_server)
        self._sound_processes = processes

    def restart_sound_server(self):
        """Kills the sound server, starts it again and records anew; returns
        the time.monotonic() moment the server answered again."""
        for process in [self.recording.process] + self._sound_processes:
            process.send_signal(signal.SIGKILL)
            end(process)
        self._spawn_sound_server()
        ready = time.monotonic()
        self.recording = Recording(self)
        return ready

    def _read_display(self, fd):
        text = b""
        deadline = time.monotonic() + 10
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise TimeoutError("Xvfb did not report its display: " + self.log("xvfb"))
            chunk = os.read(fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended: " + self.log("xvfb"))
            text += chunk
        return text.decode().strip()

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
            if process is self._compositor:
                os.close(self._session_end)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    pass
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


def end(process, grace=5):
    """Ends a process started by spawn, and its group, by their ids."""
    if process.returncode is None:
        # Not yet reaped, so the id cannot belong to anybody else.
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
    for stream in (process.stdin, process.stdout, process.stderr):
        if stream:
            try:
                stream.close()
            except OSError:
                pass


class Recording:
    """parec on the sink's monitor, read as it arrives, with the arrival
    times, so a moment of the test maps to a place in the sound: seconds
    count from the start of the recording."""

    def __init__(self, desktop, sink=SINK):
        self.process = desktop.spawn(
            ["parec", f"--device={sink}.monitor", "--raw", "--format=s16le", "--channels=1",
             f"--rate={RATE}", "--latency-msec=10"], stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self._data = bytearray()
        self._offset = math.inf    # least (arrival time - seconds of sound): the start
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        wait_for(lambda: self._data, 10, "the first sound from parec")

    def _read(self):
        fd = self.process.stdout.fileno()
        while chunk := os.read(fd, 8192):
            now = time.monotonic()
            with self._lock:
                self._data += chunk
                self._offset = min(self._offset, now - len(self._data) // 2 / RATE)

    def seconds_at(self, moment):
        """Where in the sound the time.monotonic() moment falls."""
        with self._lock:
            return moment - self._offset

    def moment_of(self, seconds):
        """The time.monotonic() moment a place in the sound plays."""
        with self._lock:
            return self._offset + seconds

    def sound(self, start=0.0, end=None):
        """What has arrived so far, from `start` to `end` seconds."""
        first = max(0, int(start * RATE)) * 2
        with self._lock:
            last = len(self._data) if end is None else int(end * RATE) * 2
            return Sound(bytes(self._data[first:last]))

    def wait_until(self, seconds, timeout=15):
        """Waits until the sound is `seconds` long."""
        wait_for(lambda: len(self._data) // 2 >= seconds * RATE, timeout,
                 f"{seconds:.2f} s of captured sound")

    def wait_for_sound(self, after, timeout=5):
        """The onset of the first sound after `after` seconds, as it arrives."""
        onset = lambda: self.sound(after).first_sound()
        wait_for(lambda: onset() is not None, timeout, "sound")
        return after + onset()


class Sound:
    """Captured samples, examined in seconds from the start of the capture."""

    def __init__(self, raw):
        self.samples = array.array("h")
        self.samples.frombytes(raw[:len(raw) // 2 * 2])
        if sys.byteorder == "big":
            self.samples.byteswap()

    @property
    def seconds(self):
        return len(self.samples) / RATE

    def rms(self, start=0.0, end=None):
        first = max(0, int(start * RATE))
        last = len(self.samples) if end is None else min(len(self.samples), int(end * RATE))
        if last <= first:
            return 0.0
        return math.sqrt(sum(x * x for x in self.samples[first:last]) / (last - first))

    def profile(self, window=0.05):
        """RMS of every `window` seconds, rounded, for reports."""
        steps = int(self.seconds / window)
        return [round(self.rms(i * window, (i + 1) * window)) for i in range(steps)]

    # Onsets look at 5 ms windows: fine enough for the waits measured here,
    # coarse enough that one stray sample is no sound.
    STEP = 0.005

    def first_sound(self, after=0.0, level=LOUD):
        """Where the first window louder than `level` starts, or None."""
        t = max(after, 0.0)
        while t + self.STEP <= self.seconds:
            if self.rms(t, t + self.STEP) > level:
                return t
            t += self.STEP
        return None

    def last_sound(self, before=None, level=QUIET):
        """Where the last window louder than `level` ends, or None."""
        t = self.seconds if before is None else min(before, self.seconds)
        while t - self.STEP >= 0:
            if self.rms(t - self.STEP, t) > level:
                return t
            t -= self.STEP
        return None


class Probe:
    """The platform_probe program, driven one command at a time."""

    def __init__(self, desktop, program, env=None):
        self._stderr_path = os.path.join(desktop.folder, "logs", f"probe-{time.monotonic_ns()}")
        with open(self._stderr_path, "wb") as stderr:
            # Its working folder holds no sound, so names resolve beside it.
            self.process = desktop.spawn([os.path.abspath(program)], env=env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=stderr,
                                         cwd=desktop.folder, text=True, bufsize=1)
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self._lines.put(line.rstrip("\n"))
        self._lines.put(None)

    def send(self, command, timeout=10):
        """Sends a command; returns what the probe printed before its "ok"."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        printed = []
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self._lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise TimeoutError(f"the probe did not answer {command!r} within {timeout} s")
            if line is None:
                raise RuntimeError(f"the probe ended during {command!r}: {self.stderr()}")
            if line == "ok":
                return printed
            printed.append(line)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        end(self.process)

    def stderr(self):
        with open(self._stderr_path, errors="replace") as f:
            return f.read()

    def quit(self):
        self.send("quit")
        return self.process.wait(10)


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
