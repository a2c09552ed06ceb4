"""looping_sound against a real sound server: the alarm loops from its
beginning until stopped, stops at once, and a missing file or a missing
server costs nothing but silence.

Usage: test_sound.py PLATFORM_PROBE
"""

import os
import sys
import time

from desktop import LOUD, QUIET, Probe, run_tests

PROBE = sys.argv[1] if len(sys.argv) > 1 else ""
ALARM = "Allarme4.wav"

# The alarm, one second in all: a beep, a short gap, a second beep and a
# long pause (assets/make_alarm.sh). The windows keep clear of the fades.
PERIOD = 1.0
BEEPS = ((0.02, 0.16), (0.27, 0.41))
PAUSE = (0.48, 0.97)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


def check_alarm(sound, onset, loops):
    """The alarm's pattern, `loops` times over, from `onset` on."""
    for loop in range(loops):
        start = onset + loop * PERIOD
        for first, last in BEEPS:
            level = sound.rms(start + first, start + last)
            check(level > LOUD, f"loop {loop}: no beep at {first:.2f}-{last:.2f} s "
                                f"(RMS {level:.0f}); 50 ms RMS from the onset: "
                                f"{sound.profile()[int(onset / 0.05):][:int(loops / 0.05)]}")
        level = sound.rms(start + PAUSE[0], start + PAUSE[1])
        check(level < QUIET, f"loop {loop}: sound in the pause (RMS {level:.0f})")


def start_alarm(desktop, probe):
    """Plays the alarm; the place in the recording where it begins."""
    recording = desktop.recording
    asked = recording.seconds_at(time.monotonic())
    check(probe.send(f"play {ALARM}") == [], "the probe printed something")
    onset = recording.wait_for_sound(after=asked)
    print(f"  play: sound {onset - asked:.3f} s after the command")
    return onset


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
        onset = start_alarm(desktop, probe)
        sleep_until(recording.moment_of(onset + 0.08))   # inside the first beep
        stopped = recording.seconds_at(time.monotonic())
        probe.send("stop")
        # Past where the next loop would begin.
        recording.wait_until(stopped + 1.5)
        sound = recording.sound()
        check(sound.rms(stopped - 0.05, stopped) > LOUD, "the alarm was not sounding at stop")
        last = sound.last_sound(before=stopped + 1.5)
        print(f"  stop: last sound {last - stopped:+.3f} s from the command")
        check(last < stopped + 0.1, f"sound went on {last - stopped:.3f} s after stop")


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


def test_no_sound_server(desktop):
    env = dict(desktop.env, PULSE_SERVER="unix:" + os.path.join(desktop.folder, "no-server"))
    with Probe(desktop, PROBE, env) as probe:
        probe.send("stop")  # up and running
        # Qt loads the sound and looks for the server after play returns:
        # the program must stay responsive through that too, which the
        # answers to "hide", a no-op on the never shown window, tell.
        wait = ["hide"] * 20
        commands = [f"play {ALARM}", *wait, f"play {ALARM}", *wait, "stop"]
        for command in commands:
            asked = time.monotonic()
            printed = probe.send(command)
            took = time.monotonic() - asked
            check(printed == [], f"the probe printed {printed}")
            check(took < 0.2, f"{command!r} took {took:.3f} s without a sound server")
            time.sleep(0.025)
        check(probe.quit() == 0, "the probe failed on quit")
        if probe.stderr():
            said = probe.stderr().strip().replace("\n", " | ")
            print(f"  without a sound server Qt says: {said}")


if __name__ == "__main__":
    sys.exit(run_tests([test_loops_from_its_beginning, test_play_again_starts_over,
                        test_stop_silences_at_once, test_missing_file_is_silence,
                        test_sounds_at_every_play, test_no_sound_server]))
