"""The windows placed by their frames when Qt scales them: the manager's
frame is in device pixels, the windows' sizes in Qt's logical ones. Under
openbox, with Qt's scale factor at 1.5 and at 2, the main window opens
centred by its outer rectangle, so do the prompt and the alert, and an alert
shown again at once comes back where it was.

Usage: test_scaled.py VORLIX_TIMER
"""

import sys
import time

from desktop import run_tests
from processes import end, check, wait_for
from window_tools import tool
from timer_driver import (MAIN, TOOLS, check_centred, click_at, click_for_keys, key, outer_rect, prompt_ready,
                          settled_outer_rect, start, window)

SCALES = ("1.5", "2")


def test_windows_are_centred_and_kept_by_their_frames(desktop):
    for scale in SCALES:
        factor = float(scale)
        program = start(desktop, QT_SCALE_FACTOR=scale)
        try:
            main = window(desktop, program, MAIN)
            check_centred(desktop, main, f"the main window at scale {scale}")
            # The sequence box, in the window's device pixels.
            click_for_keys(desktop, main, int(264 * factor), int(226 * factor))
            key(desktop, "ctrl+a", "BackSpace")
            tool(desktop, "xdotool", "type", "--delay", "20", "0,0")
            key(desktop, "shift+Tab", "Return")
            prompt = prompt_ready(desktop, program)
            wait_for(lambda: "_NET_FRAME_EXTENTS(CARDINAL)" in tool(desktop, "xprop", "-id", prompt,
                                                                    "_NET_FRAME_EXTENTS"), 10, "the prompt's frame")
            settled_outer_rect(desktop, prompt)
            check_centred(desktop, prompt, f"the prompt at scale {scale}")
            key(desktop, "Tab", "Return")   # "No"
            alert = wait_for(lambda: window(desktop, program, "OK"), 10, "the first alert")
            first = settled_outer_rect(desktop, alert)
            check_centred(desktop, alert, f"the alert at scale {scale}")
            # "Prosegui": the next period, of no minutes, shows it again at once.
            click_at(desktop, alert, int(100 * factor), int(132 * factor))
            time.sleep(1)
            again = wait_for(lambda: window(desktop, program, "OK"), 10, "the final alert")
            check(settled_outer_rect(desktop, again) == first,
                  f"at scale {scale} the alert shown again moved: {first} -> {outer_rect(desktop, again)}")
        finally:
            end(program)


if __name__ == "__main__":
    sys.exit(run_tests([test_windows_are_centred_and_kept_by_their_frames], TOOLS))
