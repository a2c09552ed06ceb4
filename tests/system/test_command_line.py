"""The real timer started with a command line on a private desktop: a
sequence given as the argument is the sequence box's text, read through
AT-SPI as a screen reader reads it, and the run that "AVVIO" starts is that
sequence's; a text with other characters, given so, is refused at "AVVIO" as
a typed one is; Qt's own -platform still reaches Qt; under the C locale
stderr holds nothing but the program's own lines.

Usage: test_command_line.py VORLIX_TIMER
"""

import contextlib
import os
import sys

from desktop import SKIP, run_tests
from processes import check, end, wait_for
from test_accessibility import (BUTTON, LABEL, TEXT, Atspi, control, controls, find_application, frame, press, pumped,
                                switch_accessibility_on)
from timer_driver import MAIN, PROGRAM, TOOLS, window

REFUSAL = "Inserisci virgola o punto tra i tempi"
TITLE = "Vorlix Timer_104"   # the caption of every message box of the program


@contextlib.contextmanager
def started(desktop, *arguments, **extra_env):
    """The program started with these arguments, it and its main window on
    the accessibility bus; ended when the block is left."""
    switch_accessibility_on(desktop)
    program = desktop.spawn([PROGRAM, *arguments], env=dict(desktop.env, **extra_env), cwd=desktop.folder,
                            log="program")
    try:
        application = wait_for(pumped(lambda: find_application(program.pid)), 20,
                               "the program on the accessibility bus")
        form = wait_for(pumped(lambda: frame(application, MAIN)), 10, "the main window")
        yield program, application, form
    finally:
        end(program)


def text(form, name):
    return Atspi.Text.get_text(control(form, TEXT, name), 0, -1)


def answer_no(application, form):
    """"AVVIO", answered "No"."""
    press(control(form, BUTTON, "AVVIO"))
    prompt = wait_for(pumped(lambda: frame(application, "Interfaccia")), 10, "the prompt")
    press(control(prompt, BUTTON, "No"))


def status_line(form, expected):
    wait_for(pumped(lambda: text(form, "Stato") == expected), 10,
             f"the status line {expected!r}, not {text(form, 'Stato')!r}")


def end_with_fine(program, form):
    press(control(form, BUTTON, "FINE"))
    check(program.wait(10) == 0, "FINE ends the program")


def test_the_sequence_given_is_the_box_and_the_run(desktop):
    with started(desktop, "25,5") as (program, application, form):
        check(text(form, "Sequenza dei tempi") == "25,5", f"the box holds {text(form, 'Sequenza dei tempi')!r}")
        answer_no(application, form)
        status_line(form, "Sei nel 1° periodo che è di 25 minuti")
        end_with_fine(program, form)

    # Both periods of the argument, the first of no time: its alert, then,
    # after "Prosegui", the second period.
    with started(desktop, "0,5") as (program, application, form):
        answer_no(application, form)
        alert = wait_for(pumped(lambda: frame(application, "OK")), 10, "the first period's alert")
        message = "Sono stati completati 0 minuti"
        wait_for(pumped(lambda: text(alert, "Messaggio") == message), 10, f"the alert with {message!r}")
        press(control(alert, BUTTON, "Prosegui"))
        status_line(form, "Sei nel 2° periodo che è di 5 minuti")
        end_with_fine(program, form)

    with started(desktop, "") as (program, application, form):
        check(text(form, "Sequenza dei tempi") == "", f"the box holds {text(form, 'Sequenza dei tempi')!r}")
        end_with_fine(program, form)


def test_a_refused_text_given_is_refused_at_avvio(desktop):
    with started(desktop, "7, 20") as (program, application, form):
        check(text(form, "Sequenza dei tempi") == "7, 20", "the text given is not checked at start")
        check(frame(application, TITLE) is None, "no message before AVVIO")
        answer_no(application, form)
        message = wait_for(pumped(lambda: frame(application, TITLE)), 10, "the refusal")
        labels = {c.get_name() for c in controls(message) if c.get_role() == LABEL}
        check(REFUSAL in labels, f"the message box says {labels}")
        check(text(form, "Stato") == "", "no period runs")
        press(find(message, BUTTON, "OK"))
        wait_for(pumped(lambda: frame(application, TITLE) is None), 10, "the message box to close")
        end_with_fine(program, form)


def test_platform_option_reaches_qt(desktop):
    # Qt takes -platform over QT_QPA_PLATFORM: on offscreen the program
    # would show nothing on the X server. The option's value is no sequence.
    with started(desktop, "-platform", "xcb", "25,5", QT_QPA_PLATFORM="offscreen") as (program, application, form):
        wait_for(lambda: window(desktop, program, MAIN), 10, "the main window on the X server")
        check(text(form, "Sequenza dei tempi") == "25,5", f"the box holds {text(form, 'Sequenza dei tempi')!r}")
        end_with_fine(program, form)


def test_the_c_locale_leaves_stderr_to_the_program(desktop):
    # cron, a service or a bare environment give LC_ALL=C; Qt 6.8 would
    # tell at every start that it switched to a UTF-8 locale.
    log = desktop.path("logs", "program")
    told = os.path.getsize(log) if os.path.exists(log) else 0
    with started(desktop, "25,5", LC_ALL="C") as (program, application, form):
        check(text(form, "Sequenza dei tempi") == "25,5", f"the box holds {text(form, 'Sequenza dei tempi')!r}")
        end_with_fine(program, form)
    with open(log, "rb") as f:
        f.seek(told)
        said = f.read().decode(errors="replace")
    foreign = [line for line in said.splitlines() if not line.startswith("vorlix-timer: ")]
    check(not foreign, f"under LC_ALL=C the program's output holds more than its own lines: {said!r}")


def find(accessible, role, name):
    """A descendant of that role and name."""
    for child in controls(accessible):
        if (child.get_role(), child.get_name()) == (role, name):
            return child
        found = find(child, role, name) if child.get_child_count() else None
        if found:
            return found
    return None


if __name__ == "__main__":
    # The session bus starts the accessibility bus on demand (at-spi2-core).
    if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        print("skipped: not installed: at-spi2-core")
        sys.exit(SKIP)
    sys.exit(run_tests([test_the_sequence_given_is_the_box_and_the_run, test_a_refused_text_given_is_refused_at_avvio,
                        test_platform_option_reaches_qt, test_the_c_locale_leaves_stderr_to_the_program], TOOLS))
