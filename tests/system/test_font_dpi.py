"""The real timer on a desktop whose font DPI is 120 (Xft.dpi) and where Qt
does not scale the windows (it rounds 1.25 to 1): the windows grow with
their fonts, to 1.25 times their sizes at 96 dpi.

Usage: test_font_dpi.py VORLIX_TIMER
"""

import subprocess
import sys

from desktop import run_tests
from processes import check, end, wait_for
from window_tools import geometry, tool
from timer_driver import MAIN, TOOLS, answer, key, prompt_ready, start, window

NEEDED = TOOLS + ("xrdb",)

# Client areas at 120 dpi: the Designer sizes times 1.25, rounded.
SIZES = {MAIN: (663, 451), "Interfaccia": (315, 118), "OK": (481, 258)}


def test_windows_grow_with_the_font_dpi(desktop):
    subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 120\n", text=True, env=desktop.env, check=True)
    program = start(desktop, QT_SCALE_FACTOR_ROUNDING_POLICY="Round")
    try:
        main = window(desktop, program, MAIN)
        # "0,0" and "No": the prompt, then at once an alert.
        tool(desktop, "xdotool", "windowactivate", "--sync", main)
        key(desktop, "Tab")
        tool(desktop, "xdotool", "type", "--delay", "20", "0,0")
        key(desktop, "shift+Tab", "Return")
        prompt = prompt_ready(desktop, program)
        sizes = {MAIN: geometry(desktop, main)[2:], "Interfaccia": geometry(desktop, prompt)[2:]}
        answer(desktop, False)
        alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the alert")
        sizes["OK"] = geometry(desktop, alert)[2:]
        print("client areas at 120 dpi:", sizes, flush=True)
        check(sizes == SIZES, f"the windows at 120 dpi: {sizes}, not {SIZES}")
    finally:
        end(program)


if __name__ == "__main__":
    sys.exit(run_tests([test_windows_grow_with_the_font_dpi], NEEDED))
