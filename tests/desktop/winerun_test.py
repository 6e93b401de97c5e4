#!/usr/bin/python3
"""A Windows program is started once more only when Wine did not start it (exit code 1 and
Wine's message that it could not place the shared user data), with the reason said; a program
that ran is started once, whatever its end. So for both that run programs under Wine: the
cross builds' emulator (wine-run.sh) and the desktop tests' WineSession. Wine is a stand-in
(fakewine.sh) that behaves as each case asks. Run with tests/ on the Python path; needs no
display.

    winerun_test.py
"""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from desktop.winesession import WineSession

HERE = Path(__file__).parent
STAND_IN = HERE / "fakewine.sh"
REASON = "Wine did not start test.exe"
# The stand-in's behaviour at each start; the exit code, the number of starts, what the
# program printed (CR LF read as LF) and whether a reason for a second start is given.
CASES = [
    ("ran", 0, 1, "[  PASSED  ] a test", False),
    ("unplaced ran", 0, 2, "[  PASSED  ] a test", True),
    ("unplaced unplaced", 1, 2, "", True),
    ("failed ran", 1, 1, "[  FAILED  ] a test", False),
    ("silent ran", 1, 1, "", False),
]


def starts(scratch):
    count = scratch / "count"
    return int(count.read_text()) if count.exists() else 0


def behave(scratch, behaviour):
    """The stand-in behaves so from now, its starts counted afresh."""
    os.environ.update(FAKE_STARTS=behaviour, FAKE_COUNT=str(scratch / "count"))
    (scratch / "count").unlink(missing_ok=True)


def problems_of(checks):
    return [problem for problem, holds in checks if not holds]


def check_wine_run(scratch, behaviour, code, runs, output, reason):
    """wine-run.sh: its exit code, the starts, what it prints (with no CR and none of Wine's
    errors about the process's memory), and the reason."""
    behave(scratch, behaviour)
    result = subprocess.run([HERE / "wine-run.sh", STAND_IN, scratch / "wineserver", "test.exe"],
                            capture_output=True)
    printed, said = result.stdout.decode(), result.stderr.decode()
    gave = REASON in said
    return problems_of([
        (f"exit code {result.returncode}, not {code}", result.returncode == code),
        (f"{starts(scratch)} starts, not {runs}", starts(scratch) == runs),
        (f"printed {printed!r}", printed.rstrip("\n") == output),
        (f"reason given: {gave} ({said!r})", gave == reason),
        (f"Wine's memory errors in the error output ({said!r})", "err:virtual:" not in said),
    ])


def in_session(scratch, behaviour, action):
    """What `action(session)` returns with the stand-in behaving so, and what it printed to
    the error output."""
    behave(scratch, behaviour)
    session = WineSession(STAND_IN, scratch / "wineserver", scratch / "logs")
    said = io.StringIO()
    with contextlib.redirect_stderr(said):
        result = action(session)
    return result, said.getvalue()


def check_session(scratch, behaviour, code, runs, output, reason):
    """WineSession.wine_to_end(): its exit code, the starts, and the reason."""
    ended, said = in_session(scratch, behaviour,
                             lambda session: session.wine_to_end(["test.exe"], "test.log", 10))
    gave = REASON in said
    return problems_of([
        (f"exit code {ended}, not {code}", ended == code),
        (f"{starts(scratch)} starts, not {runs}", starts(scratch) == runs),
        (f"reason given: {gave} ({said!r})", gave == reason),
    ])


def check_awaits_the_start_that_shows(scratch):
    """What WineSession.wine_started() awaits comes from the second start where Wine did not
    start the first."""
    log = scratch / "logs" / "test.log"

    def shown():
        return log.exists() and "PASSED" in log.read_text()

    (process, value), _ = in_session(scratch, "unplaced ran", lambda session: (
        session.wine_started(["test.exe"], "test.log", shown, "the test's output", 10)))
    process.wait()
    return problems_of([
        (f"shown: {value}", value is True),
        (f"{starts(scratch)} starts, not 2", starts(scratch) == 2),
    ])


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        scratch = Path(folder)
        os.environ["XDG_CACHE_HOME"] = str(scratch / "cache")
        # A server runs already: one that is asked to start refuses.
        server = scratch / "wineserver"
        server.write_text("#!/bin/sh\ncase $1 in --persistent*) exit 2 ;; esac\n")
        server.chmod(0o755)
        callers = {"wine-run.sh": check_wine_run, "WineSession.wine_to_end": check_session}
        checks = [(f"{name} [{case[0]}]", lambda caller=caller, case=case: caller(scratch, *case))
                  for case in CASES for name, caller in callers.items()]
        checks.append(("wine_started [unplaced, then shown]",
                       lambda: check_awaits_the_start_that_shows(scratch)))
        for name, check in checks:
            problems = check()
            print(f"FAIL {name}: {'; '.join(problems)}" if problems else f"ok   {name}")
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
