"""The Debian package, made by CPack from the built tree into a temporary folder.

    check_debian_package.py CPACK CPACK_CONFIG

Checks that the package holds the program, its alarm, the menu entry, the
AppStream data and the icons, that dpkg-shlibdeps turned the linked libraries
into dependencies and Qt's Wayland platform plugin is one too, that the
unpacked tree passes AppStream's validate-tree and that lintian reports no
error. Lintian's warnings are printed, not failed.
Exits 77 (skipped) when a Debian tool it needs is not installed.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

from checks import SKIP, Checks
TOOLS = {"dpkg-deb": "dpkg", "dpkg-shlibdeps": "dpkg-dev", "lintian": "lintian",
         "appstreamcli": "appstream"}

CONTENTS = [
    "usr/bin/vorlix-timer",
    "usr/lib/vorlix-timer/libvorlix-sound.so",
    "usr/share/vorlix-timer/Allarme4.wav",
    "usr/share/applications/vorlix-timer.desktop",
    "usr/share/metainfo/org.vorlix.timer.metainfo.xml",
    "usr/share/icons/hicolor/16x16/apps/vorlix-timer.png",
    "usr/share/icons/hicolor/32x32/apps/vorlix-timer.png",
    "usr/share/icons/hicolor/scalable/apps/vorlix-timer.svg",
    "usr/share/doc/vorlix-timer/copyright",
    "usr/share/doc/vorlix-timer/changelog.gz",
]


def run(*argv, check=True):
    return subprocess.run(argv, capture_output=True, text=True, check=check)


def main():
    cpack, config = sys.argv[1:3]
    missing = [f"{tool} ({package})" for tool, package in TOOLS.items() if not shutil.which(tool)]
    if missing:
        print("not installed:", ", ".join(missing))
        return SKIP
    check = Checks()

    with tempfile.TemporaryDirectory() as tmp:
        made = run(cpack, "--config", config, "-G", "DEB", "-B", tmp, check=False)
        if made.returncode != 0:
            print(made.stdout + made.stderr)
            return 1
        debs = glob.glob(os.path.join(tmp, "*.deb"))
        if len(debs) != 1:
            print("cpack made", debs)
            return 1
        deb = debs[0]
        print("package:", os.path.basename(deb))

        listing = {}
        for line in run("dpkg-deb", "-c", deb).stdout.splitlines():
            mode, path = line.split()[0], line.split()[-1]
            listing[path.removeprefix("./")] = mode
        for path in CONTENTS:
            check(path in listing, f"{path} is not in the package")
        check(listing.get("usr/bin/vorlix-timer", "").startswith("-rwxr-xr-x"),
              "usr/bin/vorlix-timer is not an executable file")
        stray = [p for p in listing if not p.startswith("usr/") and p.strip("/")]
        check(not stray, f"files outside /usr: {stray}")

        depends = run("dpkg-deb", "-f", deb, "Depends").stdout
        print("Depends:", depends.strip())
        # The Wayland platform plugin is no library the program links.
        for package in ("libc6", "libqt6widgets6", "libpulse0", "libsndfile1", "qt6-wayland", "fonts-liberation",
                        "qt6-base-abi"):
            check(package in depends, f"Depends lacks {package}")

        tree = os.path.join(tmp, "tree")
        run("dpkg-deb", "-x", deb, tree)
        valid = run("appstreamcli", "validate-tree", "--no-net", "--strict", tree, check=False)
        check(valid.returncode == 0, "appstreamcli validate-tree:\n" + valid.stdout + valid.stderr)

        # Lintian refuses nothing as root but says so on stderr; its tags go to stdout.
        linted = run("lintian", "--tag-display-limit", "0", "--fail-on", "error", deb, check=False)
        tags = linted.stdout.splitlines()
        for tag in tags:
            print("lintian:", tag)
        errors = [tag for tag in tags if tag.startswith("E: ")]
        check(linted.returncode == 0 and not errors,
              f"lintian exited {linted.returncode} with {len(errors)} errors\n{linted.stderr}")
    return check.status


if __name__ == "__main__":
    sys.exit(main())
