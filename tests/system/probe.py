"""The platform_probe program on a private desktop, driven one command at a time."""

import os
import queue
import subprocess
import threading
import time

from processes import end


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
