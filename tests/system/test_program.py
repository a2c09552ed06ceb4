"""The real timer on a private desktop, used with the keyboard and the mouse
as a person would, and watched with the desktop's own tools.

Usage: test_program.py VORLIX_TIMER SCREENSHOT_FOLDER
"""

import os
import re
import socket
import subprocess
import sys
import time

import screenshot
from desktop import run_tests
from processes import check, end, wait_for
from window_tools import geometry, tool
from timer_driver import (MAIN, TOOLS, answer, ask_with, atom_set, check_centred, click_at, key, prompt_ready,
                          shown_windows, stacking, start, window)

SHOTS = sys.argv[2] if len(sys.argv) > 2 else "."
NEEDED = TOOLS + ("xwd", "sox", "prlimit")
ALARM_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Allarme4.wav")


def test_start_up_and_the_windows(desktop):
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        check(list(shown_windows(desktop, program).values()) == [MAIN],
              f"at start only the main window shows: {shown_windows(desktop, program)}")
        check(geometry(desktop, main)[2:] == (530, 361), "main window's client area")
        check_centred(desktop, main, "the main window")
        actions = atom_set(desktop, main, "_NET_WM_ALLOWED_ACTIONS")
        check({"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MINIMIZE"} <= actions,
              f"the main window is sizable: {actions}")
        check("_NET_WM_STATE_SKIP_TASKBAR" not in atom_set(desktop, main, "_NET_WM_STATE"),
              "the main window has a task-bar button")
        screenshot.save(desktop.env, os.path.join(SHOTS, "Form1.png"), main)

        # The focus is on "AVVIO": Enter asks the question.
        key(desktop, "Return")
        prompt = prompt_ready(desktop, program)
        check(geometry(desktop, prompt)[2:] == (252, 94), "the prompt's client area")
        check_centred(desktop, prompt, "the prompt")
        check("_NET_WM_ACTION_RESIZE" in atom_set(desktop, prompt, "_NET_WM_ALLOWED_ACTIONS"), "the prompt is sizable")
        check("_NET_WM_STATE_SKIP_TASKBAR" not in atom_set(desktop, prompt, "_NET_WM_STATE"),
              "the prompt has a task-bar button")
        screenshot.save(desktop.env, os.path.join(SHOTS, "Interfaccia.png"), prompt)
        # Moved by the user, the prompt comes back where it was left.
        centred = geometry(desktop, prompt)
        tool(desktop, "xdotool", "windowmove", "--sync", prompt, "100", "120")
        moved = wait_for(lambda: geometry(desktop, prompt) != centred and geometry(desktop, prompt), 10,
                         "the prompt to move")
        tool(desktop, "xdotool", "windowactivate", "--sync", prompt)

        # "Sì": the interface window comes, white for the first period of
        # seven minutes, kept on top and off the task bar.
        answer(desktop, True)
        display = wait_for(lambda: window(desktop, program, ""), 10, "the interface window")
        check(geometry(desktop, display)[2:] == (119, 101), "the interface window's client area")
        states = atom_set(desktop, display, "_NET_WM_STATE")
        check({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"} <= states, f"interface window states: {states}")
        names = tool(desktop, "xprop", "-id", display, "WM_NAME", "_NET_WM_NAME")
        check(len(re.findall(r'^\w+\(\w+\) = (?:"")?$', names, re.M)) == 2,
              f"the interface window's title bar shows no text: {names}")
        actions = atom_set(desktop, display, "_NET_WM_ALLOWED_ACTIONS")
        check(not actions & {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"},
              f"the interface window has a fixed size: {actions}")
        check(window(desktop, program, "Interfaccia") is None, "the prompt went away after the answer")
        screenshot.save(desktop.env, os.path.join(SHOTS, "Display.png"), display)

        # "AVVIO" again during the period: the same prompt, at its new place.
        tool(desktop, "xdotool", "windowactivate", "--sync", main)
        key(desktop, "Return")
        again = prompt_ready(desktop, program, "the prompt again")
        check(geometry(desktop, again) == moved, f"the prompt came back at {geometry(desktop, again)}, not {moved}")
        screenshot.save(desktop.env, os.path.join(SHOTS, "desktop.png"))
    finally:
        end(program)


def test_a_run_without_the_interface(desktop):
    program = start(desktop)
    try:
        main = window(desktop, program, MAIN)
        ask_with(desktop, program, main, "0.1")
        answer(desktop, False)

        began = desktop.recording.seconds_at(time.monotonic())
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
        check(geometry(desktop, alert)[2:] == (385, 206), "the alert's client area")
        check_centred(desktop, alert, "the alert")
        states = atom_set(desktop, alert, "_NET_WM_STATE")
        check({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"} <= states, f"alert states: {states}")
        check(not atom_set(desktop, alert, "_NET_WM_ALLOWED_ACTIONS") & {"_NET_WM_ACTION_RESIZE",
                                                                     "_NET_WM_ACTION_MAXIMIZE_HORZ"},
              "the alert has a fixed size")
        # The main window, brought to the front, stays below the alert.
        tool(desktop, "xdotool", "windowactivate", "--sync", main)
        order = stacking(desktop)
        check(order.index(alert) > order.index(main), f"the alert is above the main window: {order}")
        screenshot.save(desktop.env, os.path.join(SHOTS, "OKK.png"), alert)

        # The alarm loops: still sounding three seconds on, well past the
        # one-second file.
        onset = desktop.recording.wait_for_sound(after=began)
        desktop.recording.wait_until(onset + 3.2)
        tail = desktop.recording.sound(onset + 2.0, onset + 3.2)
        check(tail.first_sound() is not None, f"the alarm stopped after one play: {tail.profile()}")

        # "Prosegui" with the mouse (the focus rests on "Esci"): the alarm
        # stops, the alert goes and the one-minute period runs in silence.
        click_at(desktop, alert, 32 + 68, 104 + 28)
        pressed = desktop.recording.seconds_at(time.monotonic())
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")
        desktop.recording.wait_until(pressed + 1.5)
        after = desktop.recording.sound(pressed + 0.2, pressed + 1.5)
        check(after.first_sound() is None, f"silence after Prosegui: {after.profile()}")
        check(program.poll() is None, "the run goes on")

        # "FINE" ends the program during the period, with status 0.
        click_at(desktop, main, 304 + 64, 256 + 21)
        check(program.wait(10) == 0, "the program ends with status 0")
    finally:
        end(program)


def test_a_hung_sound_server(desktop):
    # A server that takes the connection and never answers: the alarm is
    # silent, and the program goes on as if it rang.
    path = os.path.join(desktop.folder, "hung")
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(path)
    listener.listen(16)
    program = start(desktop, PULSE_SERVER="unix:" + path)
    try:
        main = window(desktop, program, MAIN)
        ask_with(desktop, program, main, "0")
        answer(desktop, False)
        asked = time.monotonic()
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
        came = time.monotonic() - asked
        print(f"  hung sound server: the alert came {came:.3f} s after the answer")
        check(came < 2, f"the alert came only {came:.1f} s after the answer")
        # The alert, moved off "FINE" by the user, which then ends the program.
        tool(desktop, "xdotool", "windowmove", "--sync", alert, "0", "0")
        click_at(desktop, main, 304 + 64, 256 + 21)
        check(program.wait(5) == 0, "the program ends with status 0")
    finally:
        end(program)
        listener.close()


def vm_peak(program):
    with open(f"/proc/{program.pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmPeak:")) * 1024


def test_a_long_alarm_under_a_memory_limit(desktop):
    # The program's address space held a little above what it needs once
    # its own one-second alarm has rung; then thirty minutes of 48 kHz
    # stereo as the alarm in the working folder. It needs no more: held in
    # memory, the file alone would need 690 MB more.
    def ring(program, button):
        """A run of one period without the interface, its alarm heard or
        not for three seconds, and the alert answered; whether it rang."""
        ask_with(desktop, program, window(desktop, program, MAIN), "0")
        answer(desktop, False)
        began = desktop.recording.seconds_at(time.monotonic())
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
        desktop.recording.wait_until(began + 3)
        rang = desktop.recording.sound(began).first_sound() is not None
        check(program.poll() is None, "the program ended while its alarm should ring")
        click_at(desktop, alert, *button)
        return rang

    program = start(desktop)
    try:
        check(ring(program, (32 + 68, 104 + 28)), "the installed alarm did not ring")   # "Prosegui"
        wait_for(lambda: window(desktop, program, "OK") is None, 10, "the alert to go")
        need = vm_peak(program)
    finally:
        end(program)

    one = desktop.path("one-second.wav")
    alarm = desktop.path("Allarme4.wav")
    for argv in (["-D", ALARM_FILE, "-r", "48000", "-c", "2", "-b", "16", one], [one, alarm, "repeat", "1799"]):
        made = subprocess.run(["sox", *argv], capture_output=True, text=True)
        check(made.returncode == 0, f"sox: {made.stderr}")
    log = desktop.path("logs", "program")
    told = os.path.getsize(log)
    limit = need + 32 * 1024 * 1024
    program = start(desktop, ["prlimit", f"--as={limit}", "--"])
    try:
        rang = ring(program, (216 + 68, 104 + 28))   # "Esci"
        print(f"  address space held to {limit >> 20} MiB (the program's peak {need >> 20} MiB): "
              f"the 30-minute alarm {'rang' if rang else 'was silent'}")
        check(program.wait(10) == 0, "Esci ends the program with status 0")
        with open(log, errors="replace") as f:
            said = f.read()[told:]
        check("terminate" not in said and "bad_alloc" not in said, f"on stderr: {said}")
        check(rang, "the 30-minute alarm did not ring where the one-second one does")
    finally:
        end(program)
        os.remove(alarm)
        os.remove(one)


def test_the_windows_scale_with_the_screen(desktop):
    program = start(desktop, QT_SCALE_FACTOR="2")
    try:
        main = window(desktop, program, MAIN)
        check(geometry(desktop, main)[2:] == (1060, 722), "at twice the density the main window is twice the size")
        check_centred(desktop, main, "the main window at twice the density")
    finally:
        end(program)


if __name__ == "__main__":
    os.makedirs(SHOTS, exist_ok=True)
    sys.exit(run_tests([test_start_up_and_the_windows, test_a_run_without_the_interface,
                        test_a_hung_sound_server, test_a_long_alarm_under_a_memory_limit,
                        test_the_windows_scale_with_the_screen], NEEDED))
