"""The Debian package, made by CPack from the built tree into a temporary folder.

    check_debian_package.py CPACK CPACK_CONFIG

Checks that the package holds the program, its alarm, the menu entry, the
AppStream data, the icons and the manual page, that dpkg-shlibdeps turned the
linked libraries into dependencies and Qt's Wayland platform plugin is one
too, that AppStream's validate-tree finds no error or warning in the unpacked
tree but those that checks.py accepts with a reason, that man and groff render
the manual page without a warning, that the package has no maintainer scripts
or triggers and that lintian reports nothing on it, warnings included (its
word on those same accepted AppStream warnings is overridden by the package).
Exits 77 (skipped) when a Debian tool it needs is not installed.
"""

import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

from checks import SKIP, Checks, appstream_validation

TOOLS = {"dpkg-deb": "dpkg", "dpkg-shlibdeps": "dpkg-dev", "lintian": "lintian",
         "appstreamcli": "appstream", "man": "man-db", "groff": "groff-base"}
MANUAL_PAGE = "usr/share/man/man1/vorlix-timer.1.gz"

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
    MANUAL_PAGE,
]


def run(*argv, check=True):
    return subprocess.run(argv, capture_output=True, text=True, check=check)


def check_manual_page(check, page):
    """The manual page, as installed, rendered by man and checked by groff
    with every warning on: not one warning, and the sections it must have."""
    if not os.path.exists(page):
        return
    shown = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                           env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    check(shown.returncode == 0 and not shown.stderr, f"man --warnings -l: {shown.returncode} {shown.stderr}")
    with gzip.open(page, "rt", encoding="utf-8") as f:
        source = f.read()
    checked = subprocess.run(["groff", "-ww", "-z", "-man"], input=source, capture_output=True, text=True)
    check(checked.returncode == 0 and not checked.stderr, f"groff -ww -z -man: {checked.stderr}")
    text = shown.stdout
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS"):
        check(f"\n{heading}\n" in text, f"the manual page has no {heading} section")
    for words in ("AVVIO", "FINE", "Vuoi usare l'interfaccia?", "Sì", "Prosegui", "Esci",
                  "Tutti i cicli sono stati completati", "Allarme4.wav", "PipeWire", "Xwayland"):
        check(words in " ".join(text.split()), f"the manual page does not say {words!r}")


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
        named = {choice.split()[0] for relation in depends.split(",") for choice in relation.split("|")}
        # The Wayland platform plugin is no library the program links.
        for package in ("libc6", "libqt6core6", "libqt6widgets6", "libqt6dbus6", "libpulse0", "libasound2",
                        "libsndfile1", "libxcb-sync1", "libxcb-ewmh2", "libxcb-icccm4",
                        "qt6-wayland", "fonts-liberation"):
            # Debian 13 renamed the libraries whose interface changed with a
            # 64-bit time_t (libasound2t64, libqt6core6t64): the same library.
            check(package in named or f"{package}t64" in named, f"Depends lacks {package}")
        # Public Qt only: the package installs beside any Qt 6 build.
        check("qt6-base-abi" not in depends, "Depends ties the package to one Qt build (qt6-base-abi)")

        tree = os.path.join(tmp, "tree")
        run("dpkg-deb", "-x", deb, tree)
        faults, _ = appstream_validation("validate-tree", tree)
        check(not faults, f"appstreamcli validate-tree: {faults}")

        check_manual_page(check, os.path.join(tree, MANUAL_PAGE))

        # Nothing is done at installing or removing: the sound module is
        # opened by its path, the menu and icon caches have triggers of their own.
        control = os.path.join(tmp, "control")
        run("dpkg-deb", "--control", deb, control)
        scripts = sorted(set(os.listdir(control)) & {"preinst", "postinst", "prerm", "postrm", "triggers"})
        check(not scripts, f"the package has maintainer scripts or triggers: {scripts}")

        # Lintian refuses nothing as root but says so on stderr; its tags go to stdout.
        linted = run("lintian", "--tag-display-limit", "0", "--fail-on", "error,warning", deb, check=False)
        tags = linted.stdout.splitlines()
        for tag in tags:
            print("lintian:", tag)
        # The package's own override answers lintian's word on the accepted
        # AppStream warning; anything else it says is a fault.
        check(linted.returncode == 0 and not tags,
              f"lintian exited {linted.returncode} with {len(tags)} tags\n{linted.stderr}")
    return check.status


if __name__ == "__main__":
    sys.exit(main())
