"""Waiting, short-lived tools and ending processes: what every part of the private desktop uses."""

import os
import select
import signal
import subprocess
import time


def wait_for(predicate, timeout, what):
    """Polls until predicate() is truthy and returns its value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.02)


def output(*argv, env):
    """The text a short-lived tool prints, or None when it fails."""
    try:
        done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=10)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout if done.returncode == 0 else None


def ended(process, timeout):
    """The status of a process of ours, waited for at most `timeout` seconds
    and seen the moment it ends, for the tests that time an end: Popen.wait
    looks only every 50 ms."""
    watch = os.pidfd_open(process.pid)
    try:
        select.select([watch], [], [], timeout)
    finally:
        os.close(watch)
    return process.wait(1)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def end(process, grace=5):
    """Ends a process started by Desktop.spawn, and its group, by their ids."""
    if process.returncode is None:
        # Not yet reaped, so the id cannot belong to anybody else.
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
    for stream in (process.stdin, process.stdout, process.stderr):
        if stream:
            try:
                stream.close()
            except OSError:
                pass
