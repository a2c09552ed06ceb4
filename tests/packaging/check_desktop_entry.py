"""The menu entry and the AppStream data, as Debian's own validators see them.

    check_desktop_entry.py DESKTOP_FILE METAINFO_FILE

Any error or warning fails; hints and pedantic notes do not. Exits 77
(skipped) when desktop-file-utils or appstream is not installed.
"""

import shutil
import subprocess
import sys

from checks import SKIP


def main():
    desktop, metainfo = sys.argv[1:3]
    missing = [tool for tool in ("desktop-file-validate", "appstreamcli") if not shutil.which(tool)]
    if missing:
        print("not installed:", " ".join(missing))
        return SKIP
    runs = [
        # It reports warnings but exits 0 on them, so any output is a failure.
        (["desktop-file-validate", "--no-hints", desktop], lambda done: not done.stdout.strip()),
        (["appstreamcli", "validate", "--no-net", "--strict", metainfo], lambda done: True),
    ]
    failed = False
    for argv, clean in runs:
        done = subprocess.run(argv, capture_output=True, text=True)
        print("$", " ".join(argv))
        print(done.stdout + done.stderr, end="")
        if done.returncode != 0 or not clean(done):
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
