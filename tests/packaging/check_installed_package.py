"""The Debian package installed as a person installs it, in a clean root of
its release, and the installed program started there.

    check_installed_package.py CLEAN_ROOT ARCHIVES DEB

CLEAN_ROOT is a root of the release with nothing but apt (left as it is: the
package goes into a throw-away overlay of it, entered with bubblewrap);
ARCHIVES keeps the packages apt downloads, so that the next run takes them
from there. apt resolves the package's Depends from the release's archive;
the program then has to answer --version and open its main window on an X
server of this check's own, which it reaches through the X socket alone.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

from checks import Checks

MAIN_TITLE = "Temporizztore programmabile per Vorlix"
WINDOW_WAIT = 30


def in_clean_root(root, archives, deb, x_sockets, script):
    """bubblewrap's argv for a shell script run as root in a throw-away
    overlay of the clean root."""
    return ["bwrap", "--overlay-src", root, "--tmp-overlay", "/",
            "--dev", "/dev", "--proc", "/proc", "--ro-bind", "/etc/resolv.conf", "/etc/resolv.conf",
            # apt's download user writes its temporary files here.
            "--perms", "01777", "--tmpfs", "/tmp",
            "--bind", archives, "/var/cache/apt/archives",
            "--ro-bind", deb, "/tmp/" + os.path.basename(deb),
            "--ro-bind", x_sockets, "/tmp/.X11-unix",
            "--clearenv", "--setenv", "PATH", "/usr/sbin:/usr/bin:/sbin:/bin", "--setenv", "HOME", "/root",
            "--setenv", "DEBIAN_FRONTEND", "noninteractive", "--setenv", "LANG", "C.UTF-8",
            "--die-with-parent", "--", "sh", "-c", script]


def start_x_server():
    """Xvfb on a display of its own choosing."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as ready:
        display = ready.readline().strip()
    if not display:
        server.kill()
        raise SystemExit("Xvfb did not start")
    return server, display


def main_window_shown(display):
    listed = subprocess.run(["xwininfo", "-root", "-tree", "-display", ":" + display],
                            capture_output=True, text=True)
    return f'"{MAIN_TITLE}"' in listed.stdout


def main():
    root, archives, deb = sys.argv[1:4]
    check = Checks()
    name = os.path.basename(deb)
    print("package:", name)
    server, display = start_x_server()
    try:
        with tempfile.TemporaryDirectory() as log_folder:
            log_path = os.path.join(log_folder, "install.log")
            script = (f"apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/{name} "
                      "|| exit 10; vorlix-timer --version || exit 11; "
                      f"DISPLAY=:{display} exec vorlix-timer")
            with open(log_path, "w") as log:
                program = subprocess.Popen(in_clean_root(root, archives, deb, "/tmp/.X11-unix", script),
                                           stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
                deadline = time.monotonic() + 300
                # The install comes first: the window is waited for once apt is done.
                while program.poll() is None and not main_window_shown(display) and time.monotonic() < deadline:
                    time.sleep(0.2)
                shown = main_window_shown(display)
                running = program.poll() is None
                if running:
                    os.killpg(program.pid, signal.SIGTERM)
                    try:
                        program.wait(10)
                    except subprocess.TimeoutExpired:
                        os.killpg(program.pid, signal.SIGKILL)
                        program.wait()
            with open(log_path) as log:
                said = log.read()
            versions = [line for line in said.splitlines() if line.startswith("vorlix-timer ")]
            print("\n".join(versions) or said)
            check(versions, f"the installed program did not answer --version (status {program.returncode}):\n{said}")
            check(shown and running, f"the installed program opened no main window (status {program.returncode}):\n{said}")
    finally:
        server.terminate()
        server.wait()
    return check.status


if __name__ == "__main__":
    sys.exit(main())
