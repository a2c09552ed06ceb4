"""The menu entry and the AppStream data, as Debian's own validators see them.

    check_desktop_entry.py DESKTOP_FILE METAINFO_FILE

Any error or warning fails, but the AppStream warnings that checks.py accepts
with a reason; hints, infos and pedantic notes do not. Exits 77 (skipped) when
desktop-file-utils or appstream is not installed.
"""

import shutil
import subprocess
import sys

from checks import SKIP, appstream_validation


def main():
    desktop, metainfo = sys.argv[1:3]
    missing = [tool for tool in ("desktop-file-validate", "appstreamcli") if not shutil.which(tool)]
    if missing:
        print("not installed:", " ".join(missing))
        return SKIP
    # It reports warnings but exits 0 on them, so any output is a failure.
    argv = ["desktop-file-validate", "--no-hints", desktop]
    done = subprocess.run(argv, capture_output=True, text=True)
    print("$", " ".join(argv))
    print(done.stdout + done.stderr, end="")
    failed = done.returncode != 0 or bool(done.stdout.strip())

    faults, _ = appstream_validation("validate", metainfo)
    for fault in faults:
        print("FAIL: appstreamcli validate:", fault)
    return 1 if failed or faults else 0


if __name__ == "__main__":
    sys.exit(main())
