"""What the packaging checks share: CTest's skip status and a collector
that reports every failed check, not only the first."""

SKIP = 77  # CTest's SKIP_RETURN_CODE: a tool the check needs is not installed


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
