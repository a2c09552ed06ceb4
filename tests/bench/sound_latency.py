"""Play-to-first-sample latency of the alarm on private PulseAudio and
PipeWire servers: from the play request to the first sound on the null
sink, over 20 plays in one program, and the first play of a fresh program,
which opens the sound module and connects. Then the same through ALSA's
default device where no server answers: from the request to the first
samples at the device, a pipe read at a card's pace.

Usage: sound_latency.py PLATFORM_PROBE
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "system"))
from alsa_devices import PipeDevice  # noqa: E402
from desktop import Desktop  # noqa: E402
from probe import Probe  # noqa: E402
from processes import wait_for  # noqa: E402
from sound_servers import RATE  # noqa: E402

PROBE = sys.argv[1] if len(sys.argv) > 1 else ""
FIRST = 100   # a sample louder than this is sound; the null sink gives zeros


def latency(desktop, probe):
    recording = desktop.recording
    asked = recording.seconds_at(time.monotonic())
    probe.send("play Allarme4.wav")
    onset = recording.wait_for_sound(after=asked)
    # The first sample that is not silence, within the 5 ms window found.
    samples = recording.sound(asked, onset + 0.005).samples
    first = next(i for i, x in enumerate(samples) if abs(x) > FIRST)
    onset = asked + first / RATE
    took = int(probe.send("took")[0])
    time.sleep(0.1)
    probe.send("stop")
    time.sleep(0.2)
    return (onset - asked) * 1000, took / 1000


def alsa_latency(device, probe):
    opened = len(device.starts)
    asked = time.monotonic()
    probe.send("play Allarme4.wav")
    wait_for(lambda: len(device.starts) > opened, 5, "samples at the device")
    took = int(probe.send("took")[0])
    time.sleep(0.1)
    probe.send("stop")
    wait_for(lambda: len(device.openings) > opened, 5, "the device closed")
    return (device.starts[-1] - asked) * 1000, took / 1000


def report(road, plays, firsts, opened):
    plays.sort()
    p90 = plays[int(0.9 * len(plays)) - 1]
    print(f"{road}: play to first sample over 20 plays: median {statistics.median(plays):.1f} ms, "
          f"90th percentile {p90:.1f} ms, max {plays[-1]:.1f} ms; first play of a program: "
          f"median {statistics.median(firsts):.1f} ms to sound, the call itself (opening the "
          f"module) {statistics.median(opened):.1f} ms", flush=True)


def main():
    for server in ("pulseaudio", "pipewire"):
        with Desktop(sound_server=server) as desktop:
            firsts, opened = [], []
            for _ in range(5):
                with Probe(desktop, PROBE) as probe:
                    first, call = latency(desktop, probe)
                    firsts.append(first)
                    opened.append(call)
            with Probe(desktop, PROBE) as probe:
                latency(desktop, probe)
                plays = [latency(desktop, probe)[0] for _ in range(20)]
        report(server, plays, firsts, opened)
    with Desktop() as desktop:
        device = PipeDevice(desktop, "alsa")
        # No server where the program looks for one.
        env = dict(device.env, PULSE_SERVER="unix:" + desktop.path("no-server"))
        firsts, opened = [], []
        for _ in range(5):
            with Probe(desktop, PROBE, env) as probe:
                first, call = alsa_latency(device, probe)
                firsts.append(first)
                opened.append(call)
        with Probe(desktop, PROBE, env) as probe:
            alsa_latency(device, probe)
            plays = [alsa_latency(device, probe)[0] for _ in range(20)]
        report("ALSA, no server", plays, firsts, opened)


if __name__ == "__main__":
    main()
