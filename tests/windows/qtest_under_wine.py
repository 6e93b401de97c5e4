#!/usr/bin/python3
"""Runs a QTest program built for Windows under Wine, with a window manager and Qt's windows
platform, and prints its results. Run it under tests/desktop/xsession.sh, which gives it a virtual X
server of its own, with tests/ on the Python path for the desktop package:

    PYTHONPATH=tests tests/desktop/xsession.sh --screen 800x600 qtest_under_wine.py [--font FILE]...
        WINE WINESERVER PROGRAM OUTPUT_DIR [QTest arguments]

Each --font is a font file that the Wine prefix gets as Windows has its own (WineSession).

Under Wine the program's console output does not reach this side, so QTest writes its results
to a file (-o FILE,txt), which is printed once the program has ended; the exit code is the
program's. Wine's log goes to OUTPUT_DIR too.
"""

import math
import sys
from pathlib import Path

from desktop import xsession
from desktop.winesession import WineSession


def main():
    arguments = sys.argv[1:]
    fonts = []
    while arguments[:1] == ["--font"]:
        fonts.append(arguments[1])
        arguments = arguments[2:]
    wine, wineserver, program, output, *arguments = arguments
    output = Path(output)
    output.mkdir(parents=True, exist_ok=True)
    results = output / "results.txt"
    results.unlink(missing_ok=True)
    try:
        with WineSession(wine, wineserver, output, fonts) as session:
            # As long as the program takes: ctest's timeout bounds it.
            code = session.wine_to_end([program, "-o", f"{results},txt", *arguments],
                                       "wine.log", math.inf)
    except xsession.DisplayUnusable as error:
        print(error, file=sys.stderr)
        return xsession.DISPLAY_UNUSABLE
    if results.exists():
        sys.stdout.write(results.read_text(errors="replace"))
    else:
        print(f"{program} wrote no results; see {output / 'wine.log'}")
    return code if code or results.exists() else 1


if __name__ == "__main__":
    sys.exit(main())
