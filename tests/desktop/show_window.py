#!/usr/bin/python3
"""Shows Zelpa's window where there is no display, as scripts/run.sh does: on a desktop of its
own (run it under xsession.sh) it enters 1000 and presses Pocitej as a person would,
saves a screenshot of the window, closes it and prints the count shown.

    PYTHONPATH=tests tests/desktop/xsession.sh tests/desktop/show_window.py ZELPA SCREENSHOT
"""

import argparse
import sys
import tempfile
from pathlib import Path

from desktop import xsession
from desktop.pages import Zelpa


def show(executable, screenshot):
    """Counts 1000 in the window, saves its screenshot and closes it; returns the count."""
    with tempfile.TemporaryDirectory() as logs, xsession.Session(logs) as session:
        zelpa = Zelpa(session, executable)
        zelpa.enter_amount("1000")
        zelpa.press_count()
        count = zelpa.wait_for_count()
        zelpa.screenshot(screenshot)
        exit_code = zelpa.close_with_alt_f4()
    if exit_code != 0:
        raise RuntimeError(f"Zelpa ended with exit code {exit_code}")
    return count


def main():
    parser = argparse.ArgumentParser(description=show.__doc__)
    parser.add_argument("executable", type=Path, help="the zelpa program")
    parser.add_argument("screenshot", type=Path, help="where to save the screenshot (PNG)")
    arguments = parser.parse_args()
    try:
        count = show(arguments.executable.resolve(), arguments.screenshot.resolve())
    except xsession.DisplayUnusable as error:
        print(error, file=sys.stderr)
        return xsession.DISPLAY_UNUSABLE
    print(f"Screenshot of the window: {arguments.screenshot.resolve()}")
    print(f"Amount 1000, method optimalizace: Možností: {count}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
