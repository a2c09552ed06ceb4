"""The alarm through ALSA's default device where no sound server answers:
its samples reach the device within the alert's first second, loop from
the file's last sample to its first and end at the stop; a server that
comes later is used from the next alarm on, and while a server runs the
device gets nothing. What the alarm plays into is told: the device's
mixer switched off or at zero, or no mixer at all, which is heard.

Usage: test_alsa.py PLATFORM_PROBE
"""

import os
import sys
import time
import wave

from alsa_devices import PipeDevice
from desktop import TOOLS, run_tests
from probe import Probe
from processes import check, output, wait_for

PROBE = sys.argv[1] if len(sys.argv) > 1 else ""
HERE = os.path.dirname(os.path.abspath(__file__))
ALARM = "Allarme4.wav"
ALARM_FILE = os.path.join(HERE, "..", "..", "assets", ALARM)
# Decoded to floats, a 16-bit sample is exact to within this.
EXACT = 1e-4


def alarm_samples():
    with wave.open(ALARM_FILE) as f:
        check((f.getnchannels(), f.getsampwidth()) == (1, 2), "the alarm is not 16-bit mono")
        raw = f.readframes(f.getnframes())
    return [int.from_bytes(raw[i:i + 2], "little", signed=True) / 32768 for i in range(0, len(raw), 2)]


def check_loops(samples, alarm, loops):
    """The alarm, `loops` times over from the device's first sample."""
    for loop in range(loops):
        piece = samples[loop * len(alarm):(loop + 1) * len(alarm)]
        check(len(piece) == len(alarm), f"only {len(samples)} samples for {loops} loops")
        worst = max(abs(a - b) for a, b in zip(piece, alarm))
        check(worst < EXACT, f"loop {loop} differs from the file by up to {worst:.4f}")


def without_server(device, socket):
    """The device's environment, with the sound server's socket at `socket`."""
    return dict(device.env, PULSE_SERVER="unix:" + socket)


def ring_on_alsa(probe, device, alarm, what):
    """One alarm on the device, two loops long, then stopped."""
    start, opened = len(device.samples()), len(device.openings)
    asked = time.monotonic()
    probe.send(f"play {ALARM}")
    wait_for(lambda: len(device.samples()) >= start + 2 * len(alarm), 5, f"{what}: two loops on the device")
    stopped = time.monotonic()
    probe.send("stop")
    wait_for(lambda: len(device.openings) > opened, 2, f"{what}: the device closed after the stop")
    check(len(device.openings) == opened + 1, f"{what}: the device was opened {len(device.openings) - opened} times")
    first, closed = device.openings[-1]
    print(f"  {what}: first samples {first - asked:.3f} s after play, device closed {closed - stopped:.3f} s "
          "after stop")
    check(first - asked < 1.0, f"{what}: the first samples came {first - asked:.2f} s after play")
    check(closed - stopped < 0.5, f"{what}: the device was closed {closed - stopped:.2f} s after stop")
    # Each alarm from the file's first sample, looped from its last.
    check_loops(device.samples()[start:], alarm, 2)
    written = len(device.samples())
    time.sleep(0.3)
    check(len(device.samples()) == written and len(device.openings) == opened + 1,
          f"{what}: samples after the stop")


def test_rings_on_alsa_and_stops(desktop):
    device = PipeDevice(desktop, "alsa-alone")
    alarm = alarm_samples()
    with Probe(desktop, PROBE, without_server(device, desktop.path("no-server"))) as probe:
        for alert in ("first alarm", "second alarm"):
            ring_on_alsa(probe, device, alarm, alert)
        check(probe.quit() == 0, "the probe failed on quit")
        check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")


def told(probe, wanted, what, seen):
    """Waits for a new word of the probe's sound, until the latest is
    `wanted`: each alarm tells what it plays into, and each change."""
    before = len(seen)

    def latest():
        seen.extend(probe.send("outputs"))
        return len(seen) > before and seen[-1] == wanted
    try:
        wait_for(latest, 3, what)
    except TimeoutError:
        raise AssertionError(f"{what}: told {seen}, not {wanted} last") from None


def pactl(desktop, *argv):
    check(output("pactl", *argv, env=desktop.env) is not None, f"pactl {' '.join(argv)} failed")


def test_what_the_device_plays_into(desktop):
    # Without a mixer, heard; with one, its switch and volume as the alarm
    # starts and as they change while it rings.
    sink = "timer_sink"
    bare = PipeDevice(desktop, "alsa-bare")
    with Probe(desktop, PROBE, without_server(bare, desktop.path("no-server"))) as probe:
        probe.send(f"play {ALARM}")
        told(probe, "audible", "a device without a mixer", [])
        probe.send("stop")
    device = PipeDevice(desktop, "alsa-mixer", mixer_server=desktop.env["PULSE_SERVER"])
    seen = []
    with Probe(desktop, PROBE, without_server(device, desktop.path("no-server"))) as probe:
        for change, word, undo in ((("set-sink-mute", sink, "1"), "muted", ("set-sink-mute", sink, "0")),
                                   (("set-sink-volume", sink, "0%"), "volume_zero",
                                    ("set-sink-volume", sink, "100%"))):
            probe.send(f"play {ALARM}")
            told(probe, "audible", "the alarm's start", seen)
            pactl(desktop, *change)
            told(probe, word, f"{word} while it rings", seen)
            pactl(desktop, *undo)
            told(probe, "audible", f"{word} undone while it rings", seen)
            probe.send("stop")
            pactl(desktop, *change)
            try:
                probe.send(f"play {ALARM}")
                told(probe, word, f"{word} at the alarm's start", seen)
                probe.send("stop")
            finally:
                pactl(desktop, *undo)
        check(device.starts, "the alarms did not play on the device")
        check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")


def heard_on_the_server(desktop, probe):
    recording = desktop.recording
    asked = recording.seconds_at(time.monotonic())
    probe.send(f"play {ALARM}")
    recording.wait_for_sound(after=asked, timeout=2)
    probe.send("stop")


def test_a_server_that_comes_later_takes_the_next_alarm(desktop):
    device = PipeDevice(desktop, "alsa-later")
    later = desktop.path("later-server")
    with Probe(desktop, PROBE, without_server(device, later)) as probe:
        ring_on_alsa(probe, device, alarm_samples(), "before the server")
        # The server appears where the program looks for it.
        os.symlink(desktop.env["PULSE_SERVER"].removeprefix("unix:"), later)
        heard_on_the_server(desktop, probe)
        check(len(device.openings) == 1, "the device was opened with the server there")


def test_with_a_server_the_device_gets_nothing(desktop):
    device = PipeDevice(desktop, "alsa-unused")
    with Probe(desktop, PROBE, device.env) as probe:
        for _ in range(2):
            heard_on_the_server(desktop, probe)
        time.sleep(0.3)
        check(device.openings == [] and device.seconds() == 0, "the device was opened with a server running")


if __name__ == "__main__":
    sys.exit(run_tests([test_rings_on_alsa_and_stops, test_a_server_that_comes_later_takes_the_next_alarm,
                        test_with_a_server_the_device_gets_nothing, test_what_the_device_plays_into], TOOLS,
                       window_manager=None))
