#!/usr/bin/python3
"""WineSession starts a program once more only when Wine did not start it (exit code 1 and
Wine's message that it could not place the shared user data), and says why; a program that ran
is started once, whatever its end. Wine is a stand-in (fakewine.sh) that behaves as each case
asks. Run with tests/ on the Python path; needs no display.

    winesession_test.py
"""

import contextlib
import io
import os
import sys
import tempfile
from pathlib import Path

from desktop.winesession import WineSession

STAND_IN = Path(__file__).with_name("fakewine.sh")
# The stand-in's behaviour at each start; the exit code, the number of starts and whether a
# reason for a second start is given.
CASES = [
    ("ran", 0, 1, False),
    ("unplaced ran", 0, 2, True),
    ("unplaced unplaced", 1, 2, True),
    ("failed ran", 1, 1, False),
    ("silent ran", 1, 1, False),
]


def starts(scratch):
    return int((scratch / "count").read_text())


def run(scratch, behaviour, action):
    """What `action(session)` returns with the stand-in behaving so, and what it printed to
    the error output."""
    os.environ.update(FAKE_STARTS=behaviour, FAKE_COUNT=str(scratch / "count"))
    (scratch / "count").unlink(missing_ok=True)
    session = WineSession(STAND_IN, "wineserver", scratch / "logs")
    said = io.StringIO()
    with contextlib.redirect_stderr(said):
        result = action(session)
    return result, said.getvalue()


def check_runs_to_end(scratch, behaviour, code, runs, reason):
    ended, said = run(scratch, behaviour,
                      lambda session: session.wine_to_end(["test.exe"], "test.log", 10))
    gave = "Wine did not start it" in said
    return [problem for problem, holds in [
        (f"exit code {ended}, not {code}", ended == code),
        (f"{starts(scratch)} starts, not {runs}", starts(scratch) == runs),
        (f"reason given: {gave} ({said!r})", gave == reason),
    ] if not holds]


def check_awaits_the_start_that_shows(scratch):
    """What is awaited comes from the second start where Wine did not start the first."""
    log = scratch / "logs" / "test.log"

    def shown():
        return log.exists() and "PASSED" in log.read_text()

    (process, value), _ = run(scratch, "unplaced ran", lambda session: session.wine_started(
        ["test.exe"], "test.log", shown, "the test's output", 10))
    process.wait()
    return [problem for problem, holds in [
        (f"shown: {value}", value is True),
        (f"{starts(scratch)} starts, not 2", starts(scratch) == 2),
    ] if not holds]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        scratch = Path(folder)
        checks = [(f"[{case[0]}]", lambda case=case: check_runs_to_end(scratch, *case))
                  for case in CASES]
        checks.append(("[unplaced, then shown]",
                       lambda: check_awaits_the_start_that_shows(scratch)))
        for name, check in checks:
            problems = check()
            print(f"FAIL {name}: {'; '.join(problems)}" if problems else f"ok   {name}")
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
