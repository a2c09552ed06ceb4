"""What the packaging checks share: CTest's skip status, a collector that
reports every failed check, not only the first, and AppStream's validator
read by the severity of what it says."""

import subprocess

SKIP = 77  # CTest's SKIP_RETURN_CODE: a tool the check needs is not installed

# Warnings of AppStream's validator that the metadata keeps, with the reason.
ACCEPTED_APPSTREAM = {
    # AppStream 1.0 asks every component for a web site; the project has none,
    # and a homepage that is no real one would be worse than none.
    "url-homepage-missing": "the project has no web site to name",
}


class Checks:
    def __init__(self):
        self.failures = []

    def __call__(self, ok, message):
        if not ok:
            self.failures.append(message)
            print("FAIL:", message)

    @property
    def status(self):
        return 1 if self.failures else 0


def appstream_issues(report):
    """The issues of appstreamcli's YAML report, each a dict of its fields
    (tag, severity, line, ...)."""
    issues = []
    for line in report.splitlines():
        if line.startswith("- tag: "):
            issues.append({"tag": line.removeprefix("- tag: ")})
        elif issues and line.startswith("  ") and not line.startswith("   ") and ": " in line:
            key, value = line.strip().split(": ", 1)
            issues[-1].setdefault(key, value)
    return issues


def appstream_validation(*arguments):
    """appstreamcli validate or validate-tree with these arguments: what it
    calls an error or a warning, and what of it ACCEPTED_APPSTREAM accepts.

    Infos and pedantic notes are no fault: each AppStream version has its own
    (0.16 calls the <developer> of 1.0 an unknown tag, 1.0 asks for it), and
    --strict, which fails on infos, is therefore not used. Returns (faults,
    accepted), each a list of lines."""
    done = subprocess.run(["appstreamcli", *arguments, "--no-net", "--format=yaml"],
                          capture_output=True, text=True)
    print("$ appstreamcli", " ".join(arguments), "--no-net --format=yaml")
    print(done.stdout + done.stderr, end="")
    faults, accepted = [], []
    for issue in appstream_issues(done.stdout):
        if issue.get("severity") not in ("error", "warning"):
            continue
        said = f"{issue['severity']} {issue['tag']} ({issue.get('component', '?')}:{issue.get('line', '~')})"
        if issue["severity"] == "warning" and issue["tag"] in ACCEPTED_APPSTREAM:
            accepted.append(f"{said}: {ACCEPTED_APPSTREAM[issue['tag']]}")
        else:
            faults.append(said)
    # Status 3 is a failed validation, to be explained by what it reported.
    if done.returncode not in (0, 3) or "\nPassed: " not in done.stdout:
        faults.append(f"appstreamcli exited {done.returncode} without a report")
    elif done.returncode == 3 and not faults and not accepted:
        faults.append("appstreamcli failed the validation with no error or warning")
    for line in accepted:
        print("accepted:", line)
    return faults, accepted
