"""looping_sound against a real sound server, PulseAudio or PipeWire's
pulse server: the alarm loops from its first sample until stopped, stops at
once, follows the default output, comes back when its output or the server
goes, plays every kind of WAV file, and a missing file, an undecodable one,
a missing server or a hung one cost nothing but silence. Files of any length
start as soon and take no more memory than the alarm; a broken file in the
working folder gives way to the installed alarm, one that changes while it
rings ends its sound; a missing sound module is reported once. What an
alarm plays into is told: the sink or the program's own stream muted or at
volume zero, as the alarm starts and as it changes while it rings, and no
output at all; mixers see the program's name and icon.

Usage: test_sound.py PLATFORM_PROBE pulseaudio|pipewire
"""

import array
import math
import os
import shlex
import shutil
import socket
import subprocess
import sys
import threading
import time
import wave

from alsa_devices import missing_device
from desktop import TOOLS, run_tests
from probe import Probe
from processes import output, wait_for
from sound_servers import LOUD, QUIET, RATE, SINK, Recording

PROBE = sys.argv[1] if len(sys.argv) > 1 else ""
SERVER = sys.argv[2] if len(sys.argv) > 2 else "pulseaudio"
HERE = os.path.dirname(os.path.abspath(__file__))
ALARM = "Allarme4.wav"
ALARM_FILE = os.path.join(HERE, "..", "..", "assets", ALARM)

# The alarm, one second in all: a beep, a short gap, a second beep and a
# long pause (assets/make_alarm.sh). The windows keep clear of the fades.
PERIOD = 1.0
BEEPS = ((0.02, 0.16), (0.27, 0.41))
PAUSE = (0.48, 0.97)

# The pattern of the format cases, 0.48 s in all, a whole number of GSM's
# 320-sample blocks at 8 kHz: a long beep, a gap, a short beep and a pause,
# as (seconds, tone in Hz or 0); the windows inside each part.
PATTERN = ((0.15, 440), (0.1, 0), (0.05, 660), (0.18, 0))
PATTERN_PERIOD = 0.48
PATTERN_LOUD = ((0.02, 0.13), (0.265, 0.29))
PATTERN_QUIET = ((0.17, 0.23), (0.33, 0.46))
# Lossy codecs leave a little noise in their pauses.
CODEC_NOISE = 300

# Each format: the sox options of the file, and how loud its pauses may be.
FORMATS = [
    ("pcm 8-bit", ["-b", "8", "-e", "unsigned-integer"], QUIET),
    ("pcm 16-bit", ["-b", "16", "-e", "signed-integer"], QUIET),
    ("pcm 24-bit", ["-t", "wavpcm", "-b", "24", "-e", "signed-integer"], QUIET),
    ("pcm 32-bit", ["-t", "wavpcm", "-b", "32", "-e", "signed-integer"], QUIET),
    ("float 32-bit", ["-t", "wavpcm", "-b", "32", "-e", "floating-point"], QUIET),
    ("float 64-bit", ["-t", "wavpcm", "-b", "64", "-e", "floating-point"], QUIET),
    ("extensible 24-bit", ["-t", "wav", "-b", "24", "-e", "signed-integer"], QUIET),
    ("mu-law", ["-e", "mu-law"], CODEC_NOISE),
    ("a-law", ["-e", "a-law"], CODEC_NOISE),
    ("ima adpcm", ["-e", "ima-adpcm"], CODEC_NOISE),
    ("ms adpcm", ["-e", "ms-adpcm"], CODEC_NOISE),
    # Its 20 ms frames smear the beeps' ends into the pauses.
    ("gsm 6.10", ["-r", "8000", "-e", "gsm-full-rate"], 2500),
    ("8 kHz mono", ["-r", "8000", "-c", "1", "-b", "16"], QUIET),
    ("48 kHz stereo", ["-r", "48000", "-c", "2", "-b", "16"], QUIET),
    ("6 channels", ["-c", "6", "-b", "16"], QUIET),
]

# The window's thread must never wait on the sound: every command to the
# probe is answered within this, and play and stop return within 1 ms.
ANSWER = 0.1
CALL_LIMIT_US = 1000


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


def pactl(desktop, *argv):
    text = output("pactl", *argv, env=desktop.env)
    check(text is not None, f"pactl {' '.join(argv)} failed")
    return text.strip()


def check_pattern(sound, onset, loops, period, loud, quiet, noise=QUIET):
    """A beep pattern, `loops` times over, from `onset` on."""
    for loop in range(loops):
        start = onset + loop * period
        for first, last in loud:
            level = sound.rms(start + first, start + last)
            check(level > LOUD, f"loop {loop}: no beep at {first:.2f}-{last:.2f} s "
                                f"(RMS {level:.0f}); 50 ms RMS from the onset: "
                                f"{sound.profile()[int(onset / 0.05):][:int(loops * period / 0.05)]}")
        for first, last in quiet:
            level = sound.rms(start + first, start + last)
            check(level < noise, f"loop {loop}: sound in the pause at {first:.2f}-{last:.2f} s "
                                 f"(RMS {level:.0f})")


def check_alarm(sound, onset, loops):
    check_pattern(sound, onset, loops, PERIOD, BEEPS, (PAUSE,))


def alarm_opening():
    """The first 50 ms of the alarm file and where its first beep starts."""
    with wave.open(ALARM_FILE) as f:
        check((f.getframerate(), f.getnchannels(), f.getsampwidth()) == (RATE, 1, 2),
              "the alarm is not 16-bit mono at the capture's rate")
        samples = array.array("h", f.readframes(RATE // 20))
    for i in range(0, len(samples) - 220, 5):
        if max(abs(x) for x in samples[i:i + 220]) > 1000:
            return samples, i
    raise AssertionError("no beep in the alarm's first 50 ms")


# A place in the recording found from the clock may lie a few tens of ms
# late; after a stop and this long a wait, sound is searched for from this
# long before the request.
MARGIN = 0.08


def find_opening(samples, first, last):
    """Where from sample `first` to `last` the alarm's first 50 ms begin in
    the samples, as the place where they follow the file best whatever the
    level the server mixes it at; and how far they differ there (0 to 1)."""
    opening, _ = alarm_opening()
    energy = sum(b * b for b in opening)
    best, lag = 1.0, None
    for start in range(max(0, first), last):
        piece = samples[start:start + len(opening)]
        if len(piece) < len(opening):
            break
        dot = sum(a * b for a, b in zip(piece, opening))
        power = sum(a * a for a in piece)
        left = 1 - dot * dot / (power * energy) if power else 1.0
        if left < best:
            best, lag = left, start
    return best, lag


def check_opening(recording, asked, what):
    """The first sound after the stop before `asked` is the alarm's first
    50 ms, sample for sample, with silence before it: nothing left of an
    earlier alarm. Returns the place of its first sample."""
    _, beep = alarm_opening()
    asked -= MARGIN
    onset = recording.wait_for_sound(after=asked)
    recording.wait_until(onset + 0.1)
    sound = recording.sound(asked, onset + 0.1)
    # The onset detector looks at 5 ms windows and the file fades in over
    # 10 ms: find the exact start before it.
    near = int((onset - asked) * RATE) - beep
    best, lag = find_opening(sound.samples, near - 700, near + 200)
    check(lag is not None and best < 0.02,
          f"{what}: the first sound is not the alarm's first 50 ms (differs by {best:.3f})")
    before = sound.rms(0, lag / RATE)
    check(before < QUIET, f"{what}: sound before the alarm's first sample (RMS {before:.0f})")
    return asked + lag / RATE


def start_alarm(desktop, probe, name=ALARM, margin=0.0):
    """Plays a sound; the place in the recording where it begins, searched
    for from `margin` before the request."""
    recording = desktop.recording
    asked = recording.seconds_at(time.monotonic())
    check(probe.send(f"play {name}") == [], "the probe printed something")
    onset = recording.wait_for_sound(after=asked - margin)
    print(f"  play: sound {onset - asked:.3f} s after the command")
    return onset


def took(probe):
    return int(probe.send("took")[0])


def test_loops_from_its_beginning(desktop):
    recording = desktop.recording
    with Probe(desktop, PROBE) as probe:
        before = recording.seconds_at(time.monotonic())
        onset = start_alarm(desktop, probe)
        # Three and a half loops: far past the file's one second.
        recording.wait_until(onset + 3 * PERIOD + PAUSE[1])
        sound = recording.sound()
        check(sound.rms(before - 0.2, before) < QUIET, "sound before play")
        check(onset - before < 1.0, f"the alarm began only {onset - before:.2f} s after play")
        check_alarm(sound, onset, loops=4)


def test_every_replay_starts_at_the_first_sample(desktop):
    # Stopped or replaced inside a beep, the next play must not begin with
    # what the server still held of the last one.
    recording = desktop.recording
    time.sleep(MARGIN)   # past whatever the last test played
    with Probe(desktop, PROBE) as probe:
        for replay, into in enumerate([0.08, 0.3, 0.1, 0.35, 1.6]):
            asked = recording.seconds_at(time.monotonic())
            probe.send(f"play {ALARM}")
            first = check_opening(recording, asked, f"replay {replay}")
            sleep_until(recording.moment_of(first + into))
            probe.send("stop")
            time.sleep(MARGIN + 0.02)
        asked = recording.seconds_at(time.monotonic())
        probe.send(f"play {ALARM}")
        first = check_opening(recording, asked, "last replay")
        recording.wait_until(first + 2 * PERIOD)
        check_alarm(recording.sound(), first, loops=2)
        probe.send("stop")


def test_play_again_starts_over(desktop):
    recording = desktop.recording
    with Probe(desktop, PROBE) as probe:
        onset = start_alarm(desktop, probe)
        # Early in the long pause: the loop itself would sound again only
        # at the next period, almost half a second later.
        sleep_until(recording.moment_of(onset + 0.5))
        again = recording.seconds_at(time.monotonic())
        probe.send(f"play {ALARM}")
        restart = recording.wait_for_sound(after=onset + BEEPS[1][1] + 0.03)
        print(f"  play again {again - onset:.3f} s into the loop: sound "
              f"{restart - again:.3f} s later")
        check(again - onset < PAUSE[1] - 0.2, "the second play came too late to tell")
        check(restart < onset + PERIOD - 0.1,
              f"after play at {again - onset:.2f} s into the loop the sound came back at "
              f"{restart - onset:.2f} s: the loop went on instead of starting over")
        recording.wait_until(restart + 2 * PERIOD)
        check_alarm(recording.sound(), restart, loops=2)


def test_stop_silences_at_once(desktop):
    recording = desktop.recording
    with Probe(desktop, PROBE) as probe:
        for into in (0.08, 0.35, 0.12):   # well inside a beep
            onset = start_alarm(desktop, probe)
            sleep_until(recording.moment_of(onset + into))
            stopped = recording.seconds_at(time.monotonic())
            probe.send("stop")
            # Past where the next loop would begin.
            recording.wait_until(stopped + 1.2)
            sound = recording.sound()
            # A little before: on PipeWire the recording's clock wanders by
            # some 20 ms.
            check(sound.rms(stopped - 0.05, stopped - 0.03) > LOUD,
                  f"the alarm was not sounding at stop, {into} s in; 10 ms RMS from the onset: "
                  f"{sound.profile(0.01)[int(onset / 0.01):][:int((into + 0.1) / 0.01)]}")
            last = sound.last_sound(before=stopped + 1.2)
            print(f"  stop: last sound {last - stopped:+.3f} s from the command")
            check(last < stopped + 0.02, f"sound went on {last - stopped:.3f} s after stop")


def test_missing_file_is_silence(desktop):
    recording = desktop.recording
    with Probe(desktop, PROBE) as probe:
        onset = start_alarm(desktop, probe)
        sleep_until(recording.moment_of(onset + 0.08))
        asked = recording.seconds_at(time.monotonic())
        printed = probe.send("play missing.wav")
        recording.wait_until(asked + 1.5)
        last = recording.sound().last_sound(before=asked + 1.5)
        check(printed == [], f"the probe printed {printed}")
        check(last < asked + 0.1,
              f"sound went on {last - asked:.3f} s after playing a missing file")
        probe.send("stop")
        check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")


def write_pattern(path):
    """The pattern as 16-bit mono at the capture's rate, half of full scale."""
    samples = array.array("h")
    for seconds, tone in PATTERN:
        samples.extend(int(16384 * math.sin(2 * math.pi * tone * i / RATE))
                       for i in range(int(seconds * RATE)))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(samples.tobytes())


def sox(desktop, name, options):
    """The pattern converted by sox into the folder the probe works in."""
    pattern = os.path.join(desktop.folder, "pattern.wav")
    if not os.path.exists(pattern):
        write_pattern(pattern)
    path = os.path.join(desktop.folder, name)
    # -D: no dither, which would make noise in the pauses.
    made = subprocess.run(["sox", "-D", pattern, *options, path], capture_output=True, text=True)
    check(made.returncode == 0, f"sox could not make {name}: {made.stderr}")
    return path


def test_every_format_plays_its_pattern(desktop):
    recording = desktop.recording
    cases = [(label, sox(desktop, f"format-{i}.wav", options), noise)
             for i, (label, options, noise) in enumerate(FORMATS)]
    # A data chunk that claims more than the file holds: what it holds plays.
    with open(sox(desktop, "overstated.wav", ["-t", "wavpcm", "-b", "16"]), "r+b") as f:
        riff = f.read()
        at = riff.index(b"data") + 4
        f.seek(at)
        f.write((len(riff) * 4).to_bytes(4, "little"))
    cases.append(("overstated data size", f.name, QUIET))
    failed = []
    with Probe(desktop, PROBE) as probe:
        for label, path, noise in cases:
            try:
                onset = start_alarm(desktop, probe, os.path.basename(path), MARGIN)
                # Block codecs fill their last block with silence: each
                # loop is found from its own onset.
                for _ in range(3):
                    recording.wait_until(onset + 2 * PATTERN_PERIOD)
                    sound = recording.sound()
                    check_pattern(sound, onset, 1, PATTERN_PERIOD, PATTERN_LOUD, PATTERN_QUIET, noise)
                    following = sound.first_sound(after=onset + PATTERN_QUIET[-1][1])
                    check(following is not None and following < onset + PATTERN_PERIOD + 0.06,
                          f"the loop did not come round after {onset:.2f} s: {following}")
                    onset = following
            except (AssertionError, TimeoutError) as error:
                failed.append(f"{label}: {error}")
            probe.send("stop")
            time.sleep(MARGIN + 0.02)   # the end of this one, apart from the next onset
        check(not failed, "formats that did not play their pattern:\n  " + "\n  ".join(failed))
        check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")


def test_undecodable_files_are_silence(desktop):
    recording = desktop.recording
    with open(os.path.join(desktop.folder, "garbage.wav"), "wb") as f:
        f.write(b"RIFF\x10\x00\x00\x00WAVEfmt " + os.urandom(3000))
    open(os.path.join(desktop.folder, "empty.wav"), "wb").close()
    with Probe(desktop, PROBE) as probe:
        for name in ("garbage.wav", "empty.wav"):
            onset = start_alarm(desktop, probe)
            sleep_until(recording.moment_of(onset + 0.08))
            asked = recording.seconds_at(time.monotonic())
            printed = probe.send(f"play {name}")
            recording.wait_until(asked + 1.2)
            last = recording.sound().last_sound(before=asked + 1.2)
            check(printed == [], f"the probe printed {printed}")
            check(last < asked + 0.1, f"{name}: sound {last - asked:.3f} s after its play")
        check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")


def test_sounds_at_every_play(desktop):
    # The alarm rings at the end of every period of a sequence, many times in
    # one run of the program.
    recording = desktop.recording
    with Probe(desktop, PROBE) as probe:
        for play in range(20):
            asked = recording.seconds_at(time.monotonic())
            probe.send(f"play {ALARM}")
            try:
                onset = recording.wait_for_sound(after=asked, timeout=3)
            except TimeoutError:
                raise AssertionError(f"play number {play + 1} stayed silent") from None
            sleep_until(recording.moment_of(onset + 0.05))
            probe.send("stop")


def new_sink(desktop, name):
    """A further null sink, and a recording of it; the module's index."""
    module = pactl(desktop, "load-module", "module-null-sink", f"sink_name={name}", f"rate={RATE}")
    wait_for(lambda: f"\t{name}\t" in pactl(desktop, "list", "short", "sinks"), 10, f"sink {name}")
    return module, Recording(desktop, name)


def answering(probe, seconds):
    """Keeps asking the probe for `seconds`; the slowest answer."""
    slowest = 0.0
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        asked = time.monotonic()
        probe.send("hide")
        slowest = max(slowest, time.monotonic() - asked)
        time.sleep(0.01)
    return slowest


def test_output_removed_while_ringing(desktop):
    spare_module, spare = new_sink(desktop, "spare")
    gone_module, gone = new_sink(desktop, "gone")
    recordings = {SINK: desktop.recording, "spare": spare}
    try:
        pactl(desktop, "set-default-sink", "gone")
        with Probe(desktop, PROBE) as probe:
            asked = gone.seconds_at(time.monotonic())
            probe.send(f"play {ALARM}")
            gone.wait_for_sound(after=asked)
            removed = time.monotonic()
            pactl(desktop, "unload-module", gone_module)
            default = pactl(desktop, "get-default-sink")
            check(default in recordings, f"the default after the removal is {default}")
            slowest = answering(probe, 1.5)
            after = recordings[default]
            onset = after.wait_for_sound(after=after.seconds_at(removed))
            back = after.moment_of(onset) - removed
            print(f"  output removed: sound on {default} {back:.3f} s later; "
                  f"slowest answer {slowest * 1000:.1f} ms")
            check(back < 1.0, f"the alarm came back on {default} only {back:.2f} s after")
            check(slowest < ANSWER, f"the window waited {slowest:.3f} s for an answer")
            # Whatever output it came back on, it rings there on and on.
            after.wait_until(onset + 2 * PERIOD)
            check(after.sound(onset + 1.0, onset + 2 * PERIOD).first_sound() is not None,
                  "the alarm did not go on ringing")
            probe.send("stop")
    finally:
        pactl(desktop, "set-default-sink", SINK)
        pactl(desktop, "unload-module", spare_module)
        loaded = [line.split("\t")[0] for line in pactl(desktop, "list", "short", "modules").splitlines()]
        if gone_module in loaded:
            pactl(desktop, "unload-module", gone_module)


def sink_inputs(desktop):
    """The sink of every playback stream: the sinks' names, by index."""
    names = dict(line.split("\t")[:2] for line in pactl(desktop, "list", "short", "sinks").splitlines())
    return [names.get(line.split("\t")[1]) for line in
            pactl(desktop, "list", "short", "sink-inputs").splitlines()]


def test_next_alarm_follows_the_default(desktop):
    # A recording of a sink's monitor may itself follow the default, so the
    # server tells where the alarm's stream is, and the recording of the
    # default that it is heard there.
    module, other = new_sink(desktop, "other")
    try:
        with Probe(desktop, PROBE) as probe:
            for sink, recording in (("other", other), (SINK, desktop.recording), ("other", other)):
                pactl(desktop, "set-default-sink", sink)
                asked = recording.seconds_at(time.monotonic())
                probe.send(f"play {ALARM}")
                recording.wait_for_sound(after=asked, timeout=3)
                streams = sink_inputs(desktop)
                check(streams == [sink], f"with {sink} the default, the alarm plays on {streams}")
                probe.send("stop")
                time.sleep(0.1)
    finally:
        pactl(desktop, "set-default-sink", SINK)
        pactl(desktop, "unload-module", module)


def test_server_restarted_while_ringing(desktop):
    with Probe(desktop, PROBE) as probe:
        start_alarm(desktop, probe)
        ready = desktop.restart_sound_server()
        recording = desktop.recording
        slowest = answering(probe, 0.3)
        onset = recording.wait_for_sound(after=recording.seconds_at(ready), timeout=5)
        back = recording.moment_of(onset) - ready
        print(f"  server restarted: sound {back:.3f} s after it answered again")
        check(back < 1.0, f"the alarm came back only {back:.2f} s after the server")
        check(slowest < ANSWER, f"the window waited {slowest:.3f} s for an answer")
        probe.send("stop")


def check_calls_return_at_once(probe, what):
    calls = []
    for command in [f"play {ALARM}", "stop", f"play {ALARM}", f"play {ALARM}", "stop"]:
        asked = time.monotonic()
        printed = probe.send(command)
        check(printed == [], f"the probe printed {printed}")
        calls.append((command, took(probe)))
        check(time.monotonic() - asked < ANSWER, f"{command!r} took {time.monotonic() - asked:.3f} s")
        # Time for the sound thread to reach the server, or fail to.
        check(answering(probe, 0.3) < ANSWER, f"the window waited {what}")
    slowest = max(us for _, us in calls[1:])
    print(f"  {what}: play and stop took {[us for _, us in calls]} us")
    # The first play opens the sound module; every later call only posts.
    check(slowest < CALL_LIMIT_US, f"{what}: a call took {slowest} us: {calls}")


def test_no_sound_server(desktop):
    # No server and no ALSA device either: silence, told once.
    env = dict(missing_device(desktop, "no-device"),
               PULSE_SERVER="unix:" + os.path.join(desktop.folder, "no-server"))
    with Probe(desktop, PROBE, env) as probe:
        probe.send("stop")  # up and running
        check_calls_return_at_once(probe, "without a server")
        probe.send(f"play {ALARM}")
        Told(probe).wait("no_output", "without a server")
        probe.send("stop")
        check(probe.quit() == 0, "the probe failed on quit")
        lines = probe.stderr().splitlines()
        check(len(lines) == 1 and lines[0].startswith("vorlix-timer: ") and "ALSA" in lines[0],
              f"not one line that tells the alarms are silent: {lines}")


class Told:
    """What the probe's sound has told it plays into, gathered as asked."""

    def __init__(self, probe):
        self.probe = probe
        self.seen = []

    def wait(self, wanted, what, timeout=3):
        """Waits for a new word, until the latest is `wanted`: each alarm
        tells what it plays into, and each change."""
        before = len(self.seen)

        def latest():
            self.seen += self.probe.send("outputs")
            return len(self.seen) > before and self.seen[-1] == wanted
        try:
            wait_for(latest, timeout, what)
        except TimeoutError:
            raise AssertionError(f"{what}: told {self.seen}, not {wanted} last") from None

    def since(self, count):
        """What was told after the first `count` words."""
        self.seen += self.probe.send("outputs")
        return self.seen[count:]


def program_stream_index(desktop, pid):
    """The index of the program's one playback stream."""
    streams = wait_for(lambda: program_streams(desktop, pid), 3, "the program's stream")
    check(len(streams) == 1, f"{len(streams)} streams of the program")
    return streams[0].split("\n", 1)[0].strip()


# Each row: what the person does to the output, then what the alarm is
# told to play into, and how it is undone. The sink is the default one,
# the stream the program's own.
OUTPUT_ROWS = [
    ("the sink muted", ("set-sink-mute", SINK, "1"), "muted", ("set-sink-mute", SINK, "0")),
    ("the sink at zero", ("set-sink-volume", SINK, "0"), "volume_zero", ("set-sink-volume", SINK, "100%")),
    ("the stream muted", ("set-sink-input-mute", "{stream}", "1"), "muted",
     ("set-sink-input-mute", "{stream}", "0")),
    ("the stream at zero", ("set-sink-input-volume", "{stream}", "0"), "volume_zero",
     ("set-sink-input-volume", "{stream}", "100%")),
]


def test_what_the_alarm_plays_into(desktop):
    with Probe(desktop, PROBE) as probe:
        told = Told(probe)
        probe.send(f"play {ALARM}")
        told.wait("audible", "the alarm's start")
        # Not a word of what the server shows of a stream it is still
        # setting up (PipeWire: at zero until its session manager acts).
        check(told.seen == ["audible"], f"the alarm's start told {told.seen}")
        stream = program_stream_index(desktop, probe.process.pid)
        for what, change, word, undo in OUTPUT_ROWS:
            # While it rings: told at the change, and again at its undoing.
            pactl(desktop, *(a.format(stream=stream) for a in change))
            told.wait(word, f"{what} while it rings")
            pactl(desktop, *(a.format(stream=stream) for a in undo))
            told.wait("audible", f"{what}, undone while it rings")
        # One channel of two at zero is still heard.
        count = len(told.seen)
        pactl(desktop, "set-sink-volume", SINK, "0%", "100%")
        time.sleep(0.5)
        pactl(desktop, "set-sink-volume", SINK, "100%")
        check("volume_zero" not in told.since(count), f"one channel at zero: told {told.seen[count:]}")
        probe.send("stop")
        # At the start of the next alarm.
        for what, change, word, undo in OUTPUT_ROWS[:2]:
            pactl(desktop, *change)
            try:
                probe.send(f"play {ALARM}")
                told.wait(word, f"{what} before the alarm")
                probe.send("stop")
            finally:
                pactl(desktop, *undo)
        check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")


def test_a_stream_muted_stays_muted_under_stream_restore(desktop):
    # The server keeps the stream's mute for the program's next stream, by
    # its name: the program never undoes it, it tells it. PulseAudio's
    # stream restore, which our server does not load by itself; on PipeWire
    # the session manager restores streams.
    restore = (pactl(desktop, "load-module", "module-stream-restore", "restore_device=false")
               if SERVER == "pulseaudio" else None)
    try:
        with Probe(desktop, PROBE) as probe:
            told = Told(probe)
            probe.send(f"play {ALARM}")
            told.wait("audible", "the first alarm")
            stream = program_stream_index(desktop, probe.process.pid)
            pactl(desktop, "set-sink-input-mute", stream, "1")
            told.wait("muted", "the stream muted while it rings")
            probe.send("stop")
            probe.send(f"play {ALARM}")
            told.wait("muted", "the next alarm, restored")
            stream = program_stream_index(desktop, probe.process.pid)
            check("Mute: yes" in program_streams(desktop, probe.process.pid)[0], "the restored stream is not muted")
            # Undone by the person, as a mixer would, for the alarms after.
            pactl(desktop, "set-sink-input-mute", stream, "0")
            told.wait("audible", "the stream unmuted while it rings")
            probe.send("stop")
    finally:
        if restore:
            pactl(desktop, "unload-module", restore)


def properties(block):
    """The `key = "value"` properties of one block of pactl's list."""
    found = {}
    for line in block.splitlines():
        key, equals, value = line.strip().partition(" = ")
        if equals and value.startswith('"'):
            found[key] = value.strip('"')
    return found


def test_mixers_name_the_alarm(desktop):
    names = {"application.name": "Vorlix Timer_104", "application.id": "vorlix-timer",
             "application.icon_name": "vorlix-timer"}
    with Probe(desktop, PROBE) as probe:
        probe.send(f"play {ALARM}")
        pid = probe.process.pid
        stream = properties(wait_for(lambda: program_streams(desktop, pid), 3, "the program's stream")[0])
        clients = [properties(block) for block in pactl(desktop, "list", "clients").split("Client #")[1:]]
        client = [c for c in clients if c.get("application.process.id") == str(pid)]
        probe.send("stop")
    check(stream.get("media.name") == "Allarme", f"the stream is named {stream.get('media.name')!r}")
    check(len(client) == 1, f"{len(client)} clients of the program")
    for key, value in names.items():
        check(client[0].get(key) == value, f"the client's {key} is {client[0].get(key)!r}")
        check(stream.get(key) == value, f"the stream's {key} is {stream.get(key)!r}")


def program_streams(desktop, pid):
    """The server's own account of the playback streams of process `pid`."""
    return [stream for stream in pactl(desktop, "list", "sink-inputs").split("Sink Input #")[1:]
            if f'application.process.id = "{pid}"' in stream]


def stop_while_the_server_restarts(desktop, probe):
    probe.send(f"play {ALARM}")
    desktop.recording.wait_for_sound(after=desktop.recording.seconds_at(time.monotonic()) - MARGIN)
    stopping = threading.Timer(0.02, probe.send, ["stop"])
    stopping.start()
    desktop.restart_sound_server()
    stopping.join()


def hundred_plays_and_stops(desktop, probe):
    for _ in range(100):
        probe.send(f"play {ALARM}")
        probe.send("stop")


# Orders of plays and stops, each from a fresh program, so that its first
# play also finds the connection still being made; after each, nothing of
# the program is left on the server within 0.5 s. The last alert of a run
# plays microseconds after the period's alert.
ORDERS = [
    ("two plays within microseconds, then a stop",
     lambda desktop, probe: (probe.send(f"play {ALARM}; play {ALARM}"), time.sleep(0.3), probe.send("stop"))),
    ("a play while the last connects, then a stop",
     lambda desktop, probe: (probe.send(f"play {ALARM}"), probe.send(f"play {ALARM}"), time.sleep(0.3),
                             probe.send("stop"))),
    ("a stop while the stream connects",
     lambda desktop, probe: (probe.send(f"play {ALARM}"), probe.send("stop"), time.sleep(0.3),
                             probe.send(f"play {ALARM}"), probe.send("stop"))),
    ("a play and a stop a hundred times", hundred_plays_and_stops),
    ("a stop while the server restarts", stop_while_the_server_restarts),
]
LEFT_WITHIN = 0.5


def test_nothing_is_left_after_a_stop(desktop):
    for what, steps in ORDERS:
        with Probe(desktop, PROBE) as probe:
            steps(desktop, probe)
            time.sleep(LEFT_WITHIN)
            left = program_streams(desktop, probe.process.pid)
            check(left == [], f"{what}: {len(left)} streams left on the server: {left[:1]}")


def sink_state(desktop, name):
    for line in pactl(desktop, "list", "short", "sinks").splitlines():
        fields = line.split("\t")
        if fields[1] == name:
            return fields[-1]
    raise AssertionError(f"no sink {name}")


def test_the_sink_suspends_after_the_alarm(desktop):
    # A sink of its own, recorded by nobody, after a run's last two alerts.
    # PulseAudio suspends it a second after its last stream has gone;
    # PipeWire's pulse server has no such module, and its sink goes idle.
    suspending = (pactl(desktop, "load-module", "module-suspend-on-idle", "timeout=1")
                  if SERVER == "pulseaudio" else None)
    module = pactl(desktop, "load-module", "module-null-sink", "sink_name=idle", f"rate={RATE}")
    try:
        wait_for(lambda: "\tidle\t" in pactl(desktop, "list", "short", "sinks"), 10, "sink idle")
        # Named to the program alone: a new default would take the
        # desktop's recording along.
        with Probe(desktop, PROBE, dict(desktop.env, PULSE_SINK="idle")) as probe:
            probe.send(f"play {ALARM}; play {ALARM}")
            wait_for(lambda: sink_state(desktop, "idle") == "RUNNING", 3, "the alarm on sink idle")
            probe.send("stop")
            resting = ("SUSPENDED",) if suspending else ("SUSPENDED", "IDLE")
            wait_for(lambda: sink_state(desktop, "idle") in resting, 4, "sink idle at rest after the stop")
    finally:
        pactl(desktop, "unload-module", module)
        if suspending:
            pactl(desktop, "unload-module", suspending)


class hung_server:
    """A Unix socket that takes every connection and never answers."""

    def __init__(self, path):
        self.path = path
        self._listener = socket.socket(socket.AF_UNIX)
        self._listener.bind(path)
        self._listener.listen(16)
        self.taken = []
        threading.Thread(target=self._take, daemon=True).start()

    def _take(self):
        try:
            while True:
                self.taken.append(self._listener.accept()[0])
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for connection in self.taken:
            connection.close()
        self._listener.close()


def test_hung_server(desktop):
    with hung_server(os.path.join(desktop.folder, "hung")) as server:
        env = dict(desktop.env, PULSE_SERVER="unix:" + server.path)
        with Probe(desktop, PROBE, env) as probe:
            probe.send("stop")
            check_calls_return_at_once(probe, "with a hung server")
            # It goes on trying while the alarm should ring.
            probe.send(f"play {ALARM}")
            tries = len(server.taken)
            time.sleep(2.2)
            check(len(server.taken) > tries, "no new connection while the alarm should ring")
            probe.send("stop")
            check(probe.quit() == 0, "the probe failed on quit")


# The alarm at 48 kHz stereo, 16-bit, once and repeated to ten and thirty
# minutes (115 and 345 MB): files of any length start at once and ring in
# the memory of the shortest.
LENGTHS = [("1 s", 1), ("10 min", 600), ("30 min", 1800)]
FIRST_SOUND = 0.060
MEMORY_GROWTH_KIB = 8 * 1024


def memory(probe):
    """The probe's resident memory and its peak so far, in KiB."""
    with open(f"/proc/{probe.process.pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return {key: int(fields[key].split()[0]) for key in ("VmRSS", "VmHWM")}


def made_by_sox(*argv):
    made = subprocess.run(["sox", *argv], capture_output=True, text=True)
    check(made.returncode == 0, f"sox {' '.join(argv)}: {made.stderr}")


def heard(recording, after):
    """Waits for the first sound after `after` seconds to reach the
    recording: the time.monotonic() moment it came, and its place. Later
    than the server played it, by the recording's own latency, but never
    sooner, as a place found from the clock can be."""
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        onset = recording.sound(after).first_sound()
        if onset is not None:
            return time.monotonic(), after + onset
        time.sleep(0.001)
    raise TimeoutError("no sound within 5 s")


def check_seams(recording, first, loops, what):
    """Each of `loops` loops after the one from `first` begins with the
    alarm's first 50 ms exactly one file's length after the one before."""
    recording.wait_until(first + loops * PERIOD + 0.1)
    samples = recording.sound().samples
    at = round(first * RATE)
    _, start = find_opening(samples, at - 3, at + 4)
    for loop in range(1, loops + 1):
        expected = start + loop * round(PERIOD * RATE)
        best, lag = find_opening(samples, expected - 40, expected + 41)
        check(lag is not None and best < 0.02 and abs(lag - expected) <= 1,
              f"{what}: loop {loop} does not start with the file's first 50 ms one period on "
              f"(best match {best:.3f} at {None if lag is None else lag - expected:+} samples)")


def test_files_of_any_length(desktop):
    folder = desktop.path("lengths")
    os.mkdir(folder)
    try:
        made_by_sox("-D", ALARM_FILE, "-r", "48000", "-c", "2", "-b", "16", os.path.join(folder, "1.wav"))
        for _, seconds in LENGTHS[1:]:
            made_by_sox(os.path.join(folder, "1.wav"), os.path.join(folder, f"{seconds}.wav"),
                        "repeat", str(seconds - 1))
        for label, seconds in LENGTHS:
            with Probe(desktop, PROBE) as probe:
                # As the program does at the start of a run.
                probe.send("prepare")
                prepared = took(probe)
                time.sleep(0.3)
                idle = memory(probe)
                recording = desktop.recording
                request = time.monotonic()
                asked = recording.seconds_at(request)
                probe.send(f"play lengths/{seconds}.wav")
                came, onset = heard(recording, asked - MARGIN)
                first = check_opening(recording, asked, label)
                # When the file's first sample came, from when its onset did.
                came -= request + (onset - first)
                recording.wait_until(first + 2 * PERIOD)
                check_alarm(recording.sound(), first, loops=2)
                if seconds == 1:
                    check_seams(recording, first, 3, label)
                ringing = memory(probe)
                probe.send("stop")
            growth = {key: ringing[key] - idle[key] for key in idle}
            print(f"  {label}: first sample {came * 1000:.1f} ms after play (prepare took "
                  f"{prepared} us); KiB idle, ringing: VmRSS {idle['VmRSS']}, {ringing['VmRSS']} "
                  f"({growth['VmRSS']:+}), VmHWM {idle['VmHWM']}, {ringing['VmHWM']} ({growth['VmHWM']:+})")
            check(came < FIRST_SOUND, f"{label}: the first sample came {came:.3f} s after play")
            for key, grown in growth.items():
                check(grown <= MEMORY_GROWTH_KIB, f"{label}: {key} grew by {grown} KiB while ringing")
            time.sleep(MARGIN)
    finally:
        shutil.rmtree(folder)


def installed(desktop, name, module=True):
    """The probe, its sound module and the alarm laid out as installed under
    a prefix of their own, and an empty working folder beside them, all open
    to any user; the prefix."""
    prefix = desktop.path(name)
    for folder in ("bin", "share/vorlix-timer", "work") + (("lib/vorlix-timer",) if module else ()):
        os.makedirs(os.path.join(prefix, folder))
    built = os.path.dirname(os.path.abspath(PROBE))
    shutil.copy(PROBE, os.path.join(prefix, "bin"))
    shutil.copy(ALARM_FILE, os.path.join(prefix, "share", "vorlix-timer"))
    if module:
        shutil.copy(os.path.join(built, "..", "lib", "vorlix-timer", "libvorlix-sound.so"),
                    os.path.join(prefix, "lib", "vorlix-timer"))
    for folder, folders, _ in os.walk(prefix):
        for entry in [folder] + [os.path.join(folder, f) for f in folders]:
            os.chmod(entry, 0o755)
    return prefix


def installed_probe(desktop, prefix, other_user=False, locale=None):
    """The installed probe in its working folder, as another user than root
    when asked, in the given locale; it plays the sound server of the
    desktop."""
    wrapper = os.path.join(prefix, "probe.sh")
    as_user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if other_user else []
    # The prefix's name may be any bytes, kept as Python keeps them.
    with open(wrapper, "w", errors="surrogateescape") as f:
        f.write(f"#!/bin/sh\ncd {shlex.quote(os.path.join(prefix, 'work'))} || exit 1\n"
                f"exec {shlex.join(as_user + [os.path.join(prefix, 'bin', 'platform_probe')])}\n")
    os.chmod(wrapper, 0o755)
    # No window: the other user has no right to the X server.
    env = dict(desktop.env, QT_QPA_PLATFORM="offscreen")
    if locale:
        env["LC_ALL"] = locale
    return Probe(desktop, wrapper, env)


class open_to_others:
    """The way through the desktop's folder to the pulse socket opened to
    other users for a while, when run as root."""

    FOLDERS = ("", "runtime", "runtime/pulse")

    def __init__(self, desktop):
        self.folders = [desktop.path(f) for f in self.FOLDERS] if os.geteuid() == 0 else []

    def __enter__(self):
        for folder in self.folders:
            os.chmod(folder, 0o711)

    def __exit__(self, *_):
        for folder in self.folders:
            os.chmod(folder, 0o700)


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)


def garbage():
    return b"RIFF\x10\x00\x00\x00WAVEfmt " + os.urandom(3000)


def check_pattern_plays(desktop, probe, what):
    recording = desktop.recording
    onset = start_alarm(desktop, probe, ALARM, MARGIN)
    recording.wait_until(onset + PATTERN_PERIOD)
    try:
        check_pattern(recording.sound(), onset, 1, PATTERN_PERIOD, PATTERN_LOUD, PATTERN_QUIET)
    except AssertionError as error:
        raise AssertionError(f"{what}: {error}") from None
    probe.send("stop")
    time.sleep(MARGIN + 0.02)


def check_installed_alarm_plays(desktop, probe, what):
    recording = desktop.recording
    # Its opening is told from silence, whatever the test before left ringing.
    recording.wait_for_silence()
    asked = recording.seconds_at(time.monotonic())
    probe.send(f"play {ALARM}")
    first = check_opening(recording, asked, what)
    recording.wait_until(first + PERIOD)
    check_alarm(recording.sound(), first, loops=1)
    probe.send("stop")
    time.sleep(MARGIN + 0.02)


def test_broken_files_give_way_to_the_installed_alarm(desktop):
    prefix = installed(desktop, "broken")
    alarm = os.path.join(prefix, "work", ALARM)
    pattern = desktop.path("pattern.wav")
    write_pattern(pattern)

    def unreadable(path):
        # A file that plays, to anybody who may read it.
        shutil.copy(pattern, path)
        os.chmod(path, 0)

    rows = [
        ("empty", lambda path: write_file(path, b""), False),
        ("text", lambda path: write_file(path, b"7,20,7,20,7\n"), False),
        ("a header and garbage", lambda path: write_file(path, garbage()), False),
        ("mode 000", unreadable, True),
    ]
    failed = []
    for label, make, other_user in rows:
        make(alarm)
        try:
            with open_to_others(desktop), installed_probe(desktop, prefix, other_user) as probe:
                check_installed_alarm_plays(desktop, probe, label)
        except (AssertionError, TimeoutError) as error:
            failed.append(f"{label}: {error}")
        os.remove(alarm)
    # A file that plays, replaced by garbage before the next alarm.
    try:
        shutil.copy(pattern, alarm)
        with installed_probe(desktop, prefix) as probe:
            check_pattern_plays(desktop, probe, "the file in the working folder")
            write_file(alarm, garbage())
            check_installed_alarm_plays(desktop, probe, "after the file was replaced by garbage")
            check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")
    except (AssertionError, TimeoutError) as error:
        failed.append(f"replaced by garbage between two alarms: {error}")
    check(not failed, "the installed alarm did not sound:\n  " + "\n  ".join(failed))


def test_a_file_that_changes_while_it_rings(desktop):
    # Changed inside a beep, the alarm ends at once and cleanly; the next
    # alarm finds what the working folder now holds.
    prefix = installed(desktop, "changing")
    alarm = os.path.join(prefix, "work", ALARM)
    pattern = desktop.path("pattern.wav")
    write_pattern(pattern)

    def rewrite(path):
        with open(path, "r+b") as f:
            f.write(os.urandom(os.path.getsize(path)))

    rows = [
        ("removed", os.remove, check_installed_alarm_plays),
        ("rewritten with garbage in place", rewrite, check_installed_alarm_plays),
        ("replaced by another sound", lambda path: os.replace(shutil.copy(pattern, path + ".new"), path),
         check_pattern_plays),
    ]
    recording = desktop.recording
    with installed_probe(desktop, prefix) as probe:
        for label, change, next_alarm in rows:
            shutil.copy(ALARM_FILE, alarm)
            asked = recording.seconds_at(time.monotonic())
            probe.send(f"play {ALARM}")
            first = check_opening(recording, asked, label)
            sleep_until(recording.moment_of(first + PERIOD + 0.08))
            changed = recording.seconds_at(time.monotonic())
            change(alarm)
            recording.wait_until(changed + 1.3)
            sound = recording.sound()
            check(sound.rms(changed - 0.05, changed - 0.03) > LOUD, f"{label}: not ringing at the change")
            last = sound.last_sound(before=changed + 1.3)
            print(f"  {label}: last sound {last - changed:+.3f} s from the change")
            check(last < changed + 0.1, f"{label}: sound went on {last - changed:.3f} s after the change")
            next_alarm(desktop, probe, f"the alarm after the file was {label}")
            if os.path.exists(alarm):
                os.remove(alarm)
        check(probe.stderr() == "", f"output on stderr: {probe.stderr()!r}")


# A prefix and a working folder named in Latin-1, which is no UTF-8 and no
# text in the C locale: the sound module and the alarm are found all the
# same, beside the executable and in the working folder.
NOT_UTF8 = os.fsdecode(b"caf\xe9 \xff")


def test_an_install_folder_whose_name_is_not_text(desktop):
    prefix = installed(desktop, NOT_UTF8)
    share = os.path.join(prefix, "share", "vorlix-timer", ALARM)
    work = os.path.join(prefix, "work", ALARM)
    for where, path in (("installed", share), ("in the working folder", work)):
        if path == work:
            os.rename(share, work)
        for locale in ("C", "C.UTF-8"):
            with installed_probe(desktop, prefix, locale=locale) as probe:
                check_installed_alarm_plays(desktop, probe, f"{where}, LC_ALL={locale}")
                check(probe.quit() == 0, "the probe failed on quit")
                check(probe.stderr() == "", f"LC_ALL={locale}: output on stderr: {probe.stderr()!r}")


def test_a_missing_module_is_told_once(desktop):
    prefix = installed(desktop, "no-module", module=False)
    recording = desktop.recording
    with installed_probe(desktop, prefix) as probe:
        probe.send("prepare")
        prepared = took(probe)
        told = wait_for(lambda: probe.stderr(), 5, "a line on stderr")
        print(f"  without the module: prepare took {prepared} us; stderr: {told.strip()}")
        check(prepared < CALL_LIMIT_US, f"prepare waited {prepared} us for the module")
        for _ in range(2):
            asked = recording.seconds_at(time.monotonic())
            probe.send(f"play {ALARM}")
            recording.wait_until(asked + 0.5)
            check(recording.sound(asked).first_sound() is None, "sound without the module")
            check(probe.send("outputs") == ["no_output"], "without the module, not told no output once")
            probe.send("stop")
        check(probe.quit() == 0, "the probe failed on quit")
        lines = probe.stderr().splitlines()
        check(len(lines) == 1 and lines[0].startswith("vorlix-timer: ") and "libvorlix-sound.so" in lines[0],
              f"not one line that names the module: {lines}")


if __name__ == "__main__":
    tools = TOOLS + ("sox", "setpriv") + (("pipewire", "wireplumber", "pipewire-pulse") if SERVER == "pipewire" else ())
    sys.exit(run_tests([test_loops_from_its_beginning, test_every_replay_starts_at_the_first_sample,
                        test_play_again_starts_over, test_stop_silences_at_once,
                        test_missing_file_is_silence, test_every_format_plays_its_pattern,
                        test_undecodable_files_are_silence, test_sounds_at_every_play,
                        test_output_removed_while_ringing, test_next_alarm_follows_the_default,
                        test_server_restarted_while_ringing, test_what_the_alarm_plays_into,
                        test_a_stream_muted_stays_muted_under_stream_restore, test_mixers_name_the_alarm,
                        test_nothing_is_left_after_a_stop,
                        test_the_sink_suspends_after_the_alarm, test_no_sound_server, test_hung_server,
                        test_files_of_any_length, test_broken_files_give_way_to_the_installed_alarm,
                        test_a_file_that_changes_while_it_rings, test_an_install_folder_whose_name_is_not_text,
                        test_a_missing_module_is_told_once],
                       tools, sound_server=SERVER))
