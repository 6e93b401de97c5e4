#!/usr/bin/python3
"""Measures how long the program takes from its start to its window shown, and how much
resident memory it holds with the window idle, on a virtual display.

    PYTHONPATH=tests tests/desktop/xsession.sh /usr/bin/python3 bench/startup_figures.py ZELPA \
        [--runs N]

Each run starts the program under /usr/bin/time -v, takes the time until the window is mapped
on the screen (asking the X server over and over, a few milliseconds a question), leaves it
idle for a second, closes it as a person would (Alt+F4) and reads the peak resident set size
that time -v reports. Prints the figures of every run and their median.
"""

import argparse
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

from desktop import xsession
from desktop.pages import Desktop

IDLE_SECONDS = 1.0


def run_once(session, desktop, executable, report):
    """One start: (seconds to the window shown, peak resident memory in MiB)."""
    env = {key: value for key, value in session.env.items()
           if key != "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"}
    started = time.monotonic()
    timed = subprocess.Popen(["/usr/bin/time", "-v", "-o", str(report), str(executable)],
                             env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = xsession.wait_until(lambda: shown_window(session), "the window",
                                     xsession.START_TIMEOUT, interval=0)
        startup = time.monotonic() - started
        time.sleep(IDLE_SECONDS)
        xsession.wait_until(lambda: desktop.active_window() == window, "the window active")
        desktop.key("alt+F4")
        timed.wait(xsession.STEP_TIMEOUT)
    finally:
        if timed.poll() is None:
            timed.kill()
            timed.wait()
    return startup, peak_resident_mib(report.read_text())


def shown_window(session):
    found = session.run("xdotool", "search", "--all", "--onlyvisible", "--name", "^Zelpa$")
    return int(found.split()[0]) if found else None


def peak_resident_mib(report):
    for line in report.splitlines():
        if "Maximum resident set size (kbytes)" in line:
            return int(line.rsplit(":", 1)[1]) / 1024
    raise ValueError("time -v reported no maximum resident set size")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable", type=Path, help="the zelpa program (release build)")
    parser.add_argument("--runs", type=int, default=10)
    arguments = parser.parse_args()

    startups, residents = [], []
    with tempfile.TemporaryDirectory() as scratch, xsession.Session(scratch) as session:
        desktop = Desktop(session)
        for run in range(1, arguments.runs + 1):
            startup, resident = run_once(session, desktop, arguments.executable.resolve(),
                                         Path(scratch) / f"time-{run}.txt")
            startups.append(startup)
            residents.append(resident)
            print(f"run {run:2}: window shown after {startup * 1000:6.1f} ms, "
                  f"peak resident memory {resident:5.1f} MiB")
    print(f"median of {arguments.runs}: window shown after "
          f"{statistics.median(startups) * 1000:.1f} ms (first run {startups[0] * 1000:.1f} ms), "
          f"peak resident memory {statistics.median(residents):.1f} MiB")


if __name__ == "__main__":
    main()
