"""ALSA's default device for one program, set by the .asoundrc of a home
folder of its own: ALSA's file plugin over its null device, writing to a
named pipe that is read at the pace of a sound card, with a mixer or none,
or a device that does not exist."""

import array
import fcntl
import os
import sys
import threading
import time

from sound_servers import RATE

FLOAT = 4              # bytes of a sample: the module plays 32-bit floats


class PipeDevice:
    """The file plugin's output, read as a card of RATE frames a second,
    mono, would take it, with every opening by the program and its end.
    Given a sound server, the device's mixer is that server's default sink
    through ALSA's pulse control plugin: its "Master" switch and volume are
    the sink's mute and volume. Without one it has no mixer."""

    # What the reader runs ahead of real time: a card's own buffer.
    AHEAD = 0.05

    def __init__(self, desktop, name, mixer_server=None):
        folder = desktop.path(name)
        os.mkdir(folder)
        self.pipe = os.path.join(folder, "device")
        os.mkfifo(self.pipe)
        with open(os.path.join(folder, ".asoundrc"), "w") as f:
            f.write(f'pcm.!default {{ type file slave.pcm null file "{self.pipe}" format raw }}\n')
            if mixer_server:
                f.write(f'ctl.!default {{ type pulse server "{mixer_server}" }}\n')
        self.env = dict(desktop.env, HOME=folder)
        self._lock = threading.Lock()
        self._data = bytearray()
        self.starts = []       # time.monotonic() of each opening's first samples
        self.openings = []     # (time.monotonic() of the first samples, of the end)
        # Held open from here on, so that the pipe keeps the size set here:
        # no longer than a card's buffer, so that the end of the samples is
        # the program's stop, not the pipe's backlog.
        self._fd = os.open(self.pipe, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(self._fd, fcntl.F_SETPIPE_SZ, 4096)
        threading.Thread(target=self._read, daemon=True).start()

    def _take(self, most):
        """What the pipe holds, up to `most` bytes; None while a writer
        has nothing for us, b"" while there is no writer."""
        try:
            return os.read(self._fd, most)
        except BlockingIOError:
            return None

    def _read(self):
        pace = RATE * FLOAT
        while True:
            # The program opens the device and writes its first samples.
            chunk = self._take(4096)
            if not chunk:
                time.sleep(0.002)
                continue
            start = first = time.monotonic()
            self.starts.append(first)
            taken = 0
            while chunk != b"":
                if chunk:
                    taken += len(chunk)
                    with self._lock:
                        self._data += chunk
                allowed = int((time.monotonic() - start + self.AHEAD) * pace) - taken
                if allowed < 1024:
                    time.sleep(0.005)
                    chunk = None
                    continue
                chunk = self._take(min(allowed, 65536))
                if chunk is None:
                    time.sleep(0.002)
            with self._lock:
                self.openings.append((first, time.monotonic()))

    def samples(self):
        """Every sample the program has written so far, as floats."""
        with self._lock:
            raw = bytes(self._data[:len(self._data) // FLOAT * FLOAT])
        samples = array.array("f")
        samples.frombytes(raw)
        if sys.byteorder == "big":
            samples.byteswap()
        return samples

    def seconds(self):
        with self._lock:
            return len(self._data) / FLOAT / RATE


def missing_device(desktop, name):
    """The environment of a program whose ALSA default device does not exist."""
    folder = desktop.path(name)
    os.mkdir(folder)
    with open(os.path.join(folder, ".asoundrc"), "w") as f:
        f.write('pcm.!default { type hw card 31 }\n')
    return dict(desktop.env, HOME=folder)
