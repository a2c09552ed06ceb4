"""Start-up to the first frame of the program against a one-button Qt program and a plain Qt program that shows the same form1.ui.

On a private Xvfb with openbox, first_frame starts each program, times it
from exec to the map of its first top-level window and to the window's
first paint, and ends it. The three programs start in turn, STARTS times
each after a round that warms the file cache; the medians and the ratios of
the program's to each reference's follow. Last, the resident memory of each,
idle with its window up: the median VmRSS of RSS_STARTS starts.

Usage: start_up.py FIRST_FRAME VORLIX_TIMER ONE_BUTTON SAME_FORM
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system"))
from desktop import Desktop  # noqa: E402

FIRST_FRAME, *PROGRAMS = (os.path.abspath(path) for path in sys.argv[1:5])
NAMES = ("the timer", "one button", "same form")
STARTS = 20
LOST = 2      # first_frame's status when a window mapped before it was followed
RSS_STARTS = 5
SETTLE = 2.0  # seconds for a program to finish its start once its window is up


def first_frame(desktop, program):
    """(ms to the map, ms to the first paint) of one start."""
    while True:
        done = subprocess.run([FIRST_FRAME, program], env=desktop.env, cwd=desktop.folder,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
        # Time for the window manager to let the window go.
        time.sleep(0.2)
        if done.returncode != LOST:
            break
    if done.returncode != 0:
        raise RuntimeError(f"first_frame {program}: {done.stderr}")
    mapped, painted = map(float, done.stdout.split())
    return mapped, painted


def resident_kib(desktop, program):
    """VmRSS of the program, idle with its window up."""
    process = subprocess.Popen([program], env=desktop.env, cwd=desktop.folder, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE)
        with open(f"/proc/{process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise RuntimeError(f"{program} has no VmRSS")
    finally:
        process.terminate()
        process.wait(10)


def main():
    times = {name: [] for name in NAMES}
    with Desktop() as desktop:
        for round_ in range(STARTS + 1):
            for name, program in zip(NAMES, PROGRAMS):
                measured = first_frame(desktop, program)
                if round_:
                    times[name].append(measured)
        rss = {name: statistics.median(resident_kib(desktop, program) for _ in range(RSS_STARTS))
               for name, program in zip(NAMES, PROGRAMS)}
    medians = {name: tuple(statistics.median(t[i] for t in measured) for i in (0, 1))
               for name, measured in times.items()}
    print(f"exec to the first frame, median of {STARTS} interleaved starts on Xvfb with openbox:")
    print("program | to the map | to the first paint")
    print("---|---|---")
    for name in NAMES:
        print(f"{name} | {medians[name][0]:.1f} ms | {medians[name][1]:.1f} ms")
    for slower, faster in ((NAMES[0], NAMES[1]), (NAMES[0], NAMES[2]), (NAMES[2], NAMES[1])):
        print(f"{slower} / {faster}: {medians[slower][0] / medians[faster][0]:.3f}x to the map, "
              f"{medians[slower][1] / medians[faster][1]:.3f}x to the first paint")
    print(f"resident memory, idle with the window up, median of {RSS_STARTS} starts:")
    for name in NAMES:
        print(f"{name}: {rss[name] / 1024:.1f} MiB ({rss[name] / rss[NAMES[1]]:.3f}x one button)")


if __name__ == "__main__":
    main()
