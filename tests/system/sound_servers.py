"""The sound servers of a private desktop (PulseAudio, or PipeWire with its pulse server), their null sink and what it plays."""

import array
import math
import os
import signal
import subprocess
import sys
import threading
import time

from processes import end, output, wait_for

RATE = 44100           # samples per second of every capture, mono s16le
SINK = "timer_sink"

# Levels on the 16-bit scale. The null sink gives exact zeros when nothing
# plays; the alarm's beeps are near 11000 RMS.
LOUD = 2000
QUIET = 50


class SoundServer:
    """PulseAudio, or PipeWire with wireplumber and pipewire-pulse, both
    reached through the pulse socket, whose default sink is a null sink."""

    def __init__(self, desktop, name):
        self.desktop = desktop
        self.name = name
        self.processes = []

    def start(self):
        desktop = self.desktop
        # A compositor's session may have made it already (KWin does).
        os.makedirs(desktop.path("runtime", "pulse"), 0o700, exist_ok=True)
        os.chmod(desktop.path("runtime", "pulse"), 0o700)
        socket = desktop.path("runtime", "pulse", "native")
        with open(desktop.path("client.conf"), "w") as f:
            # A client that cannot reach our server must not start its own.
            f.write("autospawn = no\n")
        desktop.env.update({
            "PULSE_RUNTIME_PATH": desktop.path("runtime", "pulse"),
            "PULSE_STATE_PATH": desktop.path("home", "pulse"),
            "PULSE_CLIENTCONFIG": desktop.path("client.conf"),
            "PULSE_SERVER": "unix:" + socket,
        })
        if self.name == "pipewire":
            self._write_pipewire_config()
        else:
            with open(desktop.path("server.pa"), "w") as f:
                f.write(f"load-module module-null-sink sink_name={SINK} rate={RATE}\n"
                        f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket}\n"
                        f"set-default-sink {SINK}\n")
        self.spawn()

    def _write_pipewire_config(self):
        """The null sink as an object of PipeWire itself, so that it outlives
        a restart of the pulse server, and the graph at the capture's rate."""
        folder = self.desktop.path("home", ".config", "pipewire", "pipewire.conf.d")
        os.makedirs(folder)
        with open(os.path.join(folder, "timer-sink.conf"), "w") as f:
            f.write(f"context.properties = {{ default.clock.rate = {RATE} }}\n"
                    "context.objects = [ { factory = adapter args = {\n"
                    f"    factory.name = support.null-audio-sink node.name = {SINK}\n"
                    "    media.class = Audio/Sink audio.position = [ FL FR ]\n"
                    "    object.linger = true monitor.channel-volumes = true } } ]\n")

    def spawn(self):
        """Starts the server's processes and waits until its default sink is ours."""
        desktop = self.desktop
        if self.name == "pipewire":
            processes = [desktop.spawn(["pipewire"], log="pipewire")]
            wait_for(lambda: os.path.exists(desktop.path("runtime", "pipewire-0")), 10, "pipewire")
            processes += [desktop.spawn(["wireplumber"], log="wireplumber"),
                          desktop.spawn(["pipewire-pulse"], log="pipewire-pulse")]
            wait_for(lambda: f"{SINK}\t" in (output("pactl", "list", "short", "sinks", env=desktop.env) or ""),
                     10, "the null sink")
            # The default sink is wireplumber's to choose: told as a user would.
            output("pactl", "set-default-sink", SINK, env=desktop.env)
        else:
            processes = [desktop.spawn(["pulseaudio", "-n", "-F", desktop.path("server.pa"), "--daemonize=no",
                                        "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                                        "--system=no", "--realtime=no", "--high-priority=no",
                                        "--log-target=stderr"], log=self.name)]
        wait_for(lambda: f"Default Sink: {SINK}" in (output("pactl", "info", env=desktop.env) or ""),
                 10, self.name)
        self.processes = processes

    def kill(self):
        """Kills the server's processes at once, as a crash would."""
        for process in self.processes:
            process.send_signal(signal.SIGKILL)
            end(process)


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

    def wait_for_silence(self, span=0.2, timeout=5):
        """Waits until the last `span` seconds captured are quiet: what
        played before, a stream of a program just ended included, has been
        heard to its end."""
        def quiet():
            with self._lock:
                length = len(self._data) // 2 / RATE
            return length >= span and self.sound(length - span, length).last_sound(level=QUIET) is None
        wait_for(quiet, timeout, f"{span:.2f} s of silence")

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
